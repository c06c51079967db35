#include "line_field.h"
#include "main_window.h"
#include "scripted_ui.h"
#include "test_support.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

namespace {

// Types `script` into `field` key by key, with the text X11 gives each key: "[Home]",
// "[Shift+Delete]" or "[Ctrl+V]" press that key; every other character is typed as
// itself. A control-key combination carries its control code (Ctrl+V: 22), Delete
// carries DEL (127) with any modifier, Backspace, Return, Tab and Escape their codes;
// arrows, Home, End and Insert come without text.
void type(QLineEdit* field, const QString& script)
{
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script[i] == QLatin1Char('[')) {
            const qsizetype end = script.indexOf(QLatin1Char(']'), i);
            const QKeyCombination combination = QKeySequence(script.mid(i + 1, end - i - 1))[0];
            const Qt::Key key = combination.key();
            QString text;
            if (combination.keyboardModifiers() & Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
                text = QChar(char16_t(key - Qt::Key_A + 1));
            else if (key == Qt::Key_Delete)
                text = QChar(char16_t(127));
            else if (key == Qt::Key_Backspace)
                text = QChar(char16_t(8));
            else if (key == Qt::Key_Return)
                text = QChar(char16_t(13));
            else if (key == Qt::Key_Tab)
                text = QChar(char16_t(9));
            else if (key == Qt::Key_Escape)
                text = QChar(char16_t(27));
            QTest::sendKeyEvent(QTest::Click, field, key, text, combination.keyboardModifiers());
            i = end;
        } else {
            // A character past the 16 bits comes as one key with two code units.
            const qsizetype units = script[i].isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, script.mid(i, units), Qt::NoModifier);
            i += units - 1;
        }
    }
}

// What an input method hands the field when a letter is composed with a dead key or
// picked from a list: a commit, not a key press.
void commit(QLineEdit* field, const QString& text)
{
    QInputMethodEvent composing(QStringLiteral("\u00B4"), {});
    QApplication::sendEvent(field, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(text);
    QApplication::sendEvent(field, &committed);
}

TEST(KeyFilter, DecidesFromTheFieldTheCharacterAndTheWholeText)
{
    struct Case {
        int field;
        char32_t c;
        const char16_t* text;
        bool accepted;
    };
    const Case cases[] = {
        // Every field but the postcode and the two telephones takes every character.
        {0, U'a', u"", true},
        {4, U'+', u"12", true},
        {6, U'x', u"", true},
        {9, U'\x7f', u"", true},
        {10, U'\U0001F600', u"", true},
        {3, U'\u0130', u"", true},
        // Digits go into the three guarded fields, whatever they hold.
        {5, U'0', u"", true},
        {5, U'9', u"AB", true},
        {7, U'5', u"+39", true},
        {8, U'1', u"x", true},
        // Control codes pass: backspace, Ctrl+V, the last of them; a space does not.
        {5, U'\b', u"1", true},
        {7, 22, u"", true},
        {8, 31, u"", true},
        {8, U' ', u"", false},
        {7, U'\x7f', u"", false},
        // "+" only into an empty telephone field, never into the postcode.
        {7, U'+', u"", true},
        {8, U'+', u"", true},
        {7, U'+', u"0", false},
        {8, U'+', u" ", false},
        {5, U'+', u"", false},
        {5, U'+', u"1", false},
        // Letters, signs and other scripts are refused, the ones whose low byte is a
        // digit or "+" too ("İ" is U+0130, "ī" U+012B).
        {5, U'a', u"", false},
        {7, U'-', u"", false},
        {8, U'/', u"", false},
        {5, U'\u00E8', u"", false},
        {7, U'\u0130', u"", false},
        {8, U'\u012B', u"", false},
        {5, U'\u20AC', u"", false},
        {7, U'\u7FFF', u"", false},
        {8, U'\u8030', u"", false},
        {5, U'\uFF10', u"", false},
        {7, U'\U0001F630', u"", false},
        {8, U'\U0001F600', u"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::keyAccepted(c.field, c.c, QString::fromUtf16(c.text)), c.accepted)
            << "txtCampo(" << c.field << "), U+" << std::hex << std::uint32_t(c.c) << " into \""
            << QString::fromUtf16(c.text).toStdString() << "\"";
    }
}

class InputRules : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        start();
        showActive();
    }
};

TEST_F(InputRules, KeysTypedIntoTheFieldsFollowTheDecisionTable)
{
    struct Case {
        std::vector<int> fields;
        QString before;  // set by the program, so never filtered
        QString keys;
        QString after;
    };
    const QString others = QStringLiteral("a+1 -/(.è€한😀");  // reaches any unguarded field
    const std::vector<int> unguarded{0, 1, 2, 3, 4, 6, 9, 10};
    const std::vector<int> guarded{5, 7, 8};
    const std::vector<int> telephones{7, 8};
    const Case cases[] = {
        {unguarded, QString(), others, others},
        {unguarded, QStringLiteral("x"), QStringLiteral("++"), QStringLiteral("x++")},
        {guarded, QString(), QStringLiteral("0123"), QStringLiteral("0123")},
        {guarded, QString(), QStringLiteral(" aZ-/(.,èà€한😀*#"), QString()},
        {guarded, QStringLiteral("12"), QStringLiteral("3x4 5"), QStringLiteral("12345")},
        {{5}, QString(), QStringLiteral("+"), QString()},
        {{5}, QStringLiteral("12"), QStringLiteral("+3"), QStringLiteral("123")},
        {{5}, QString(), QStringLiteral("123456"), QStringLiteral("12345")},  // the field's limit stops the sixth
        {telephones, QString(), QStringLiteral("+39+"), QStringLiteral("+39")},
        {telephones, QString(), QStringLiteral("++"), QStringLiteral("+")},
        {telephones, QStringLiteral("06"), QStringLiteral("+"), QStringLiteral("06")},
        // The whole text counts, not what is selected.
        {telephones, QStringLiteral("123"), QStringLiteral("[Ctrl+A]+"), QStringLiteral("123")},
        {telephones, QStringLiteral("123"), QStringLiteral("[Ctrl+A][Backspace]+"), QStringLiteral("+")},
        // A "+" typed first stays where it is while digits go before it.
        {telephones, QString(), QStringLiteral("+[Home]12"), QStringLiteral("12+")},
        {guarded, QStringLiteral("123"), QStringLiteral("[End][Backspace]"), QStringLiteral("12")},
        // Text set by the program passes untouched.
        {guarded, QStringLiteral("AB-1"), QString(), QStringLiteral("AB-1")},
    };

    for (const Case& c : cases) {
        for (int index : c.fields) {
            SCOPED_TRACE(QStringLiteral("txtCampo(%1), \"%2\" then %3").arg(index).arg(c.before, c.keys).toStdString());
            QLineEdit* f = field(index);
            f->setFocus();
            f->setText(c.before);
            type(f, c.keys);
            EXPECT_EQ(f->text().toStdString(), c.after.toStdString());
        }
    }
    EXPECT_TRUE(m_ui.shown.empty()) << "a swallowed key says nothing";
}

TEST_F(InputRules, EditingKeysWorkInTheGuardedFieldsAsInEveryOther)
{
    // The same keys on the same text give the same result in the city field, which
    // takes every key, and in the three guarded ones (no text grows past the
    // postcode's limit of 5).
    const QString scripts[] = {
        QStringLiteral("[Home][Delete]"),
        QStringLiteral("[End][Left][Delete][Delete]"),
        QStringLiteral("[End][Shift+Left][Shift+Left][Delete]"),
        QStringLiteral("[Home][Shift+End][Shift+Delete]"),
        QStringLiteral("[Home][Ctrl+Delete]"),
        QStringLiteral("[End][Ctrl+Backspace]"),
        QStringLiteral("[Home][Right][Insert]9[Shift+Home][Shift+Right]1"),
        QStringLiteral("[Home][Shift+Insert]"),
        QStringLiteral("[End][Shift+Left][Ctrl+Insert][Home][Shift+Insert]"),
        QStringLiteral("[Home][Up][Down][Return][Escape]7"),
    };
    for (const QString& script : scripts) {
        SCOPED_TRACE(script.toStdString());
        QApplication::clipboard()->setText(QStringLiteral("44"));
        QLineEdit* city = field(6);
        city->setFocus();
        city->setText(QStringLiteral("1 3"));
        type(city, script);
        const QString expected = city->text();
        const QString clipboard = QApplication::clipboard()->text();
        for (int index : {5, 7, 8}) {
            QApplication::clipboard()->setText(QStringLiteral("44"));
            QLineEdit* f = field(index);
            f->setFocus();
            f->setText(QStringLiteral("1 3"));
            type(f, script);
            EXPECT_EQ(f->text().toStdString(), expected.toStdString()) << index;
            EXPECT_EQ(QApplication::clipboard()->text(), clipboard) << index;
        }
    }
    EXPECT_TRUE(m_ui.shown.empty());
}

TEST_F(InputRules, ComposedLettersFollowTheSameRulesAsTypedOnes)
{
    struct Case {
        std::vector<int> fields;
        QString before;
        QString committed;
        QString after;
    };
    const std::vector<int> unguarded{0, 1, 2, 3, 4, 6, 9, 10};
    const std::vector<int> guarded{5, 7, 8};
    const std::vector<int> telephones{7, 8};
    const Case cases[] = {
        {unguarded, QString(), QStringLiteral("é"), QStringLiteral("é")},
        {unguarded, QStringLiteral("a"), QStringLiteral("à+1"), QStringLiteral("aà+1")},
        {guarded, QString(), QStringLiteral("é"), QString()},
        {guarded, QStringLiteral("12"), QStringLiteral("à"), QStringLiteral("12")},
        {guarded, QString(), QStringLiteral("1è2 3😀"), QStringLiteral("123")},
        {{5}, QString(), QStringLiteral("+1"), QStringLiteral("1")},
        {telephones, QString(), QStringLiteral("+"), QStringLiteral("+")},
        {telephones, QString(), QStringLiteral("++39+"), QStringLiteral("+39")},
        {telephones, QStringLiteral("06"), QStringLiteral("+"), QStringLiteral("06")},
    };
    for (const Case& c : cases) {
        for (int index : c.fields) {
            SCOPED_TRACE(
                QStringLiteral("txtCampo(%1), \"%2\" then \"%3\"").arg(index).arg(c.before, c.committed).toStdString());
            QLineEdit* f = field(index);
            f->setFocus();
            f->setText(c.before);
            commit(f, c.committed);
            EXPECT_EQ(f->text().toStdString(), c.after.toStdString());
        }
    }
}

TEST_F(InputRules, CutAndPasteKeepWorkingAndPastedTextIsNotFiltered)
{
    QLineEdit* mobile = field(8);
    mobile->setFocus();
    mobile->setText(QStringLiteral("333"));
    type(mobile, QStringLiteral("[Ctrl+A][Ctrl+X]"));
    EXPECT_TRUE(mobile->text().isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("333"));

    QApplication::clipboard()->setText(QStringLiteral("Tel. +39/06-1"));
    for (int index : {5, 7, 8}) {
        QLineEdit* f = field(index);
        f->setFocus();
        f->clear();
        type(f, QStringLiteral("[Ctrl+V]"));
        EXPECT_EQ(f->text(), QStringLiteral("Tel. +39/06-1").left(f->maxLength())) << index;
    }

    QLineEdit* landline = field(7);
    landline->setText(QStringLiteral("06 1"));
    type(landline, QStringLiteral("[Ctrl+A][Ctrl+C]"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("06 1"));
}

TEST_F(InputRules, TextPastedOrDroppedKeepsOnlyWhatComesBeforeItsFirstLineBreak)
{
    // Every way text that did not come from the keys gets in, into every one-line box:
    // the eleven fields and the text parts of both combo boxes.
    QList<QLineEdit*> boxes;
    for (int index = 0; index < 11; ++index)
        boxes << field(index);
    for (const char* combo : {"cmbRighe", "cmbColonne"})
        boxes << m_window->findChild<QComboBox*>(QLatin1String(combo))->lineEdit();

    const std::function<void(QLineEdit*, const QString&)> ways[] = {
        [](QLineEdit* box, const QString& text) {
            QApplication::clipboard()->setText(text);
            type(box, QStringLiteral("[Ctrl+V]"));
        },
        [](QLineEdit* box, const QString& text) {
            QApplication::clipboard()->setText(text);
            type(box, QStringLiteral("[Shift+Insert]"));
        },
        [](QLineEdit* box, const QString& text) {
            QApplication::clipboard()->setText(text);
            auto* line = qobject_cast<app::LineField*>(box);
            ASSERT_NE(line, nullptr);
            std::unique_ptr<QMenu> menu(line->createContextMenu());
            const auto actions = menu->actions();
            const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
                return action->text().startsWith(QLineEdit::tr("&Paste"));
            });
            ASSERT_NE(paste, actions.end());
            (*paste)->trigger();
        },
        [](QLineEdit* box, const QString& text) {
            QMimeData dropped;
            dropped.setText(text);
            box->setCursorPosition(1);  // where a drop at the box's far right lands is the style's
            // A drag enters the box, then drops onto it.
            const QPoint at(box->width() - 1, box->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &drop);
        },
    };
    const char* names[] = {"Ctrl+V", "Shift+Insert", "context menu", "drop"};
    for (std::size_t way = 0; way < std::size(ways); ++way) {
        for (const QString& lineBreak : {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")}) {
            for (QLineEdit* box : boxes) {
                SCOPED_TRACE(testing::Message()
                             << names[way] << " into " << box->parentWidget()->objectName().toStdString() << "/"
                             << box->objectName().toStdString() << ", break "
                             << lineBreak.toUtf8().toHex().toStdString());
                box->setFocus();
                box->setText(QStringLiteral("ab"));
                box->setCursorPosition(1);
                ways[way](box, QStringLiteral("L1") + lineBreak + QStringLiteral("L2"));
                EXPECT_FALSE(box->text().contains(u'\r') || box->text().contains(u'\n'))
                    << box->text().toUtf8().toHex().toStdString();
                if (way != 3)
                    EXPECT_EQ(box->text(), QStringLiteral("aL1b"));
                else
                    EXPECT_TRUE(box->text() == QStringLiteral("aL1b") || box->text() == QStringLiteral("abL1"))
                        << "dropped: " << box->text().toStdString();
            }
        }
    }
    // Without a line break a paste is Qt's own, undo step included.
    QLineEdit* title = field(0);
    title->setText(QStringLiteral("ab"));
    title->setCursorPosition(2);
    QApplication::clipboard()->setText(QStringLiteral("cd"));
    type(title, QStringLiteral("[Ctrl+V]"));
    EXPECT_EQ(title->text(), QStringLiteral("abcd"));
    type(title, QStringLiteral("[Ctrl+Z]"));
    EXPECT_EQ(title->text(), QStringLiteral("ab"));
}

TEST_F(InputRules, EveryClickOnThePageFormatSaysItIsFixed)
{
    auto* a4 = m_window->findChild<QLineEdit*>(QStringLiteral("txta4"));
    ASSERT_NE(a4, nullptr);

    // Reaching it with Tab shows nothing.
    field(10)->setFocus();
    QTest::keyClick(field(10), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), a4);
    EXPECT_TRUE(m_ui.shown.empty());

    QTest::mouseClick(a4, Qt::LeftButton);
    QTest::mouseClick(a4, Qt::LeftButton);
    QTest::mouseClick(a4, Qt::RightButton);
    ASSERT_EQ(m_ui.shown.size(), 2u);
    for (const auto& message : m_ui.shown) {
        EXPECT_EQ(message.title, QStringLiteral("Tessolario"));
        EXPECT_EQ(message.text, QStringLiteral("Il dato è fisso: solo formato A4"));
        EXPECT_FALSE(message.question);
    }
    EXPECT_EQ(a4->text(), QStringLiteral("A4"));
}

}  // namespace
