// The window as a keyboard user meets it: the access keys of its buttons, and
// where the focus is, seen in the window's pixels.

#include "main_window.h"
#include "scripted_ui.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPrinter>
#include <QTest>

#include <functional>

namespace {

using namespace Qt::Literals::StringLiterals;

class KeyboardUser : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        start();
        showActive();
    }
};

TEST_F(KeyboardUser, EveryAccessKeyActsWithinItsKeyPress)
{
    // Qt's own shortcut shows the button pressed for a tenth of a second before it
    // clicks it: the print dialog behind Alt+S came that much later than a click's.
    struct Case {
        const char* button;
        Qt::Key key;
        std::function<std::size_t()> acted;  // how many times the button's command has run
    };
    m_ui.onPrinter = [](QPrinter&) { return false; };  // each dialog is cancelled
    m_ui.takesPdfOffer = true;                         // no spooler here: the PDF file offered first is taken
    const Case cases[] = {
        {"cmdCarica", Qt::Key_C, [&] { return m_ui.openRequests.size(); }},
        {"cmdSalva", Qt::Key_L, [&] { return m_ui.saveRequests.size(); }},
        {"cmdHelp", Qt::Key_Question, [&] { return m_ui.shown.size(); }},
        {"cmdStampa", Qt::Key_S, [&] { return std::size_t(m_ui.printerDialogs); }},
        {"cmdEsci", Qt::Key_E, [&] { return m_ui.shown.size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const auto* button = m_window->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
        ASSERT_TRUE(button);
        m_ui.shown.clear();
        m_ui.openAnswers = {std::nullopt};
        m_ui.saveAnswers = {std::nullopt};
        m_ui.answers = {false};  // No to the exit question
        const std::size_t before = c.acted();
        QTest::keyClick(m_window.get(), c.key, Qt::AltModifier);
        EXPECT_EQ(c.acted(), before + 1) << "the command ran within the key press";
        // Qt's own way shows the button down and clicks it when its timer ends: a
        // button that is not down has no second click to come.
        EXPECT_FALSE(button->isDown()) << "a second run is on its way";
        QCoreApplication::processEvents();
        EXPECT_EQ(c.acted(), before + 1);
    }
    EXPECT_EQ(m_ui.quitCalls, 0);
}

TEST_F(KeyboardUser, EveryControlShowsTheFocusInYellowAllRoundIt)
{
    const QColor yellow(255, 255, 0);
    QStringList order;
    for (int i = 0; i < 11; ++i)
        order << u"txtCampo_%1"_s.arg(i);
    order << u"txta4"_s << u"cmbRighe"_s << u"cmbColonne"_s << u"cmdCarica"_s << u"cmdSalva"_s << u"cmdHelp"_s
          << u"cmdStampa"_s << u"cmdEsci"_s << u"imgCN"_s << u"imgCG"_s;
    QWidget* previous = nullptr;
    for (const QString& name : order) {
        SCOPED_TRACE(name.toStdString());
        if (previous)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* control = m_window->findChild<QWidget*>(name);
        ASSERT_EQ(QApplication::focusWidget(), control);
        const QImage shown = m_window->grab().toImage();
        // A pixel just outside each edge of the control, halfway along it.
        const QRect r(control->mapTo(m_window.get(), QPoint(0, 0)), control->size());
        const QPoint around[] = {{r.left() - 1, r.center().y()},
                                 {r.right() + 1, r.center().y()},
                                 {r.center().x(), r.top() - 1},
                                 {r.center().x(), r.bottom() + 1}};
        for (const QPoint& p : around)
            EXPECT_EQ(shown.pixelColor(p), yellow) << "at " << p.x() << "," << p.y();
        // And the control the focus left shows nothing any more.
        if (previous) {
            const QRect was(previous->mapTo(m_window.get(), QPoint(0, 0)), previous->size());
            EXPECT_NE(shown.pixelColor(was.left() - 1, was.center().y()), yellow);
        }
        previous = control;
    }
}

}  // namespace
