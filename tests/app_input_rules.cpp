#include "main_window.h"
#include "scripted_ui.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Types `script` into `field` key by key, as a keyboard would: "[Home]", "[Backspace]"
// or "[Ctrl+V]" press that key; every other character is typed as itself. A
// control-key combination carries its control code (Ctrl+V: 22), as the platforms send it.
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
            else if (key == Qt::Key_Backspace)
                text = QChar(char16_t(8));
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

class InputRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_window = std::make_unique<app::MainWindow>(m_ui, m_dir.path());
        m_window->form_load();
        m_ui.shown.clear();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        QApplication::setActiveWindow(m_window.get());
    }

    QLineEdit* field(int index)
    {
        return m_window->findChild<QLineEdit*>(QStringLiteral("txtCampo_%1").arg(index));
    }

    QTemporaryDir m_dir;
    ScriptedUserInterface m_ui;
    std::unique_ptr<app::MainWindow> m_window;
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
