/*
 * Checks the program's message box as a person meets it: the size and wrapping of its text, the
 * way that text is shown, and the answer given by each click or key. The fixture builds a hidden
 * main window on a temporary folder with a scripted user interface, and its helper puts a real box
 * on screen with that window as first argument. The tests then measure the label against its own
 * font metrics, so no expected size depends on the font installed. The last test runs a table of
 * actions, with a new box for each row.
 */
#include "main_window.h"
#include "message_dialog.h"
#include "qt_setup.h"
#include "scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <memory>

// The boxes are shown without exec(): each test builds one, shows it beside the (hidden) window
// and looks at it, or presses its keys, as a person would.
namespace {

using app::MessageDialog;

// Splits at LF and measures each piece in the label's own font, giving the pixels the text needs
// to stay unwrapped. An empty text is one empty line, so the result is then 0.
int widestLine(const QLabel& label)
{
    int widest = 0;
    for (const QString& line : label.text().split(QLatin1Char('\n')))
        widest = std::max(widest, label.fontMetrics().horizontalAdvance(line));
    return widest;
}

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_window = std::make_unique<app::MainWindow>(m_ui, m_dir.path());
    }

    // Waits until the box is exposed, because its layout has final sizes only then. The check is
    // an EXPECT since gtest's ASSERT macros return void and cannot be used in a function that
    // returns a value.
    std::unique_ptr<MessageDialog> shown(const QString& text, MessageDialog::Buttons buttons)
    {
        auto box = std::make_unique<MessageDialog>(m_window.get(), QStringLiteral("Tessolario"), text, buttons);
        box->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        return box;
    }

    QRect available() const { return m_window->screen()->availableGeometry(); }

    // Members are destroyed in reverse order, so the window goes first, while the interface and
    // the folder it was built with still exist.
    QTemporaryDir m_dir;
    ScriptedUserInterface m_ui;
    std::unique_ptr<app::MainWindow> m_window;
};

TEST_F(MessageBoxes, HelpShowsItsSixteenLinesUnbroken)
{
    m_window->cmdHelp_Click();
    // The scripted interface recorded the help text instead of opening a box, so the real text can
    // be put in a real one.
    ASSERT_EQ(m_ui.shown.size(), 1u);
    const auto box = shown(m_ui.shown[0].text, MessageDialog::Buttons::Ok);
    const QLabel& label = *box->label();

    EXPECT_EQ(label.text().split(QLatin1Char('\n')).size(), 16);
    EXPECT_FALSE(label.wordWrap());
    // Every line has the room it needs, so none is cut or carried over...
    const int widest = widestLine(label);
    EXPECT_GT(widest, 500) << "the lines a message box of Qt used to break";
    EXPECT_GE(label.contentsRect().width(), widest);
    // ...and the label is sixteen lines high, not the twenty-four of a wrapped text.
    const QFontMetrics fm = label.fontMetrics();
    // Sixteen lines are fifteen steps from line to line plus the height of the last one. With a
    // spacing of 20 and a height of 18, the label must have at least 318 pixels and fewer than
    // 340.
    EXPECT_GE(label.contentsRect().height(), 15 * fm.lineSpacing() + fm.height());
    EXPECT_LT(label.contentsRect().height(), 17 * fm.lineSpacing());
    // The box is as wide as that longest line needs: no wider than it and the margins.
    EXPECT_LE(box->width(), widest + 4 * fm.height());
    // The frame counts here, since the window borders must fit on the screen too.
    EXPECT_LE(box->frameGeometry().width(), available().width());
}

TEST_F(MessageBoxes, LineWiderThanTheScreenWrapsWithinIt)
{
    // 21 characters repeated 60 times, less the last space: 1259 characters in one line.
    const QString longLine = QStringLiteral("Una riga molto lunga ").repeated(60).trimmed();
    const auto box = shown(QStringLiteral("Prima riga\r") + longLine, MessageDialog::Buttons::Ok);
    const QLabel& label = *box->label();

    EXPECT_TRUE(label.wordWrap());
    EXPECT_LE(box->frameGeometry().width(), available().width());
    EXPECT_GT(label.height(), 4 * label.fontMetrics().lineSpacing()) << "the long line goes on several rows";
}

TEST_F(MessageBoxes, TextIsPlainWithCrBreaksAndNoIcon)
{
    const auto box = shown(QStringLiteral("<b>Rossi</b> & C.\r\r<i>fine</i>"), MessageDialog::Buttons::Ok);

    EXPECT_EQ(box->label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->label()->text(), QStringLiteral("<b>Rossi</b> & C.\n\n<i>fine</i>"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tessolario"));
    // An icon would be a second QLabel, so a count of one rules it out.
    const QList<QLabel*> labels = box->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1) << "the text and nothing else: no icon";
    EXPECT_TRUE(labels[0]->pixmap().isNull());
}

TEST_F(MessageBoxes, ButtonsAndKeys)
{
    QTranslator italian;
    ASSERT_TRUE(job::installQtItalian(italian));

    struct Case {
        const char* what;
        MessageDialog::Buttons buttons;
        std::function<void(MessageDialog&)> act;
        QDialog::DialogCode result;
    };
    using B = QDialogButtonBox;
    auto click = [](B::StandardButton which) {
        return [which](MessageDialog& box) { QTest::mouseClick(box.buttons()->button(which), Qt::LeftButton); };
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes to the box and not to the focused button, so Return has to find the default
        // button through the dialog.
        return [k, modifiers](MessageDialog& box) { QTest::keyClick(&box, k, modifiers); };
    };
    const Case cases[] = {
        {"Yes", MessageDialog::Buttons::YesNo, click(B::Yes), QDialog::Accepted},
        {"No", MessageDialog::Buttons::YesNo, click(B::No), QDialog::Rejected},
        {"Return takes the default, Yes", MessageDialog::Buttons::YesNo, key(Qt::Key_Return), QDialog::Accepted},
        {"Escape means No", MessageDialog::Buttons::YesNo, key(Qt::Key_Escape), QDialog::Rejected},
        // An access key answers within its key press, not a tenth of a second later.
        {"Alt+S is Yes", MessageDialog::Buttons::YesNo, key(Qt::Key_S, Qt::AltModifier), QDialog::Accepted},
        {"Alt+N is No", MessageDialog::Buttons::YesNo, key(Qt::Key_N, Qt::AltModifier), QDialog::Rejected},
        {"the close box means No", MessageDialog::Buttons::YesNo, [](MessageDialog& box) { box.close(); },
         QDialog::Rejected},
        {"OK", MessageDialog::Buttons::Ok, click(B::Ok), QDialog::Accepted},
        {"Return on OK", MessageDialog::Buttons::Ok, key(Qt::Key_Return), QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto box = shown(QStringLiteral("Vuoi uscire dal programma?"), c.buttons);
        // Rejected is 0, which is also the result of a new dialog. Starting from -1 makes a case
        // fail when its action did nothing.
        box->setResult(-1);
        // Qt matches access keys only in the active window, so Alt+S and Alt+N need this.
        QApplication::setActiveWindow(box.get());

        if (c.buttons == MessageDialog::Buttons::YesNo) {
            ASSERT_EQ(box->buttons()->buttons().size(), 2);
            QPushButton* yes = box->buttons()->button(B::Yes);
            ASSERT_NE(yes, nullptr);
            ASSERT_NE(box->buttons()->button(B::No), nullptr);
            EXPECT_EQ(yes->text(), QStringLiteral("&Sì"));
            EXPECT_EQ(box->buttons()->button(B::No)->text(), QStringLiteral("&No"));
            EXPECT_TRUE(yes->isDefault());
            EXPECT_EQ(box->focusWidget(), yes);
        } else {
            ASSERT_EQ(box->buttons()->buttons().size(), 1);
            ASSERT_NE(box->buttons()->button(B::Ok), nullptr);
            EXPECT_TRUE(box->buttons()->button(B::Ok)->isDefault());
        }

        c.act(*box);
        // No event loop turn comes between the action and this check, so an answer given later
        // would still read -1.
        EXPECT_EQ(box->result(), c.result);
        EXPECT_FALSE(box->isVisible());
    }
    QCoreApplication::removeTranslator(&italian);
}

}  // namespace
