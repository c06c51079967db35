// Where the focus is, seen as a user sees it: the window's pixels around the
// focused control, for every control in the focus order.

#include "main_window.h"
#include "scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace Qt::Literals::StringLiterals;

TEST(FocusFrame, EveryControlShowsTheFocusInYellowAllRoundIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedUserInterface ui;
    app::MainWindow window(ui, dir.path());
    window.form_load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);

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
        QWidget* control = window.findChild<QWidget*>(name);
        ASSERT_EQ(QApplication::focusWidget(), control);
        const QImage shown = window.grab().toImage();
        // A pixel just outside each edge of the control, halfway along it.
        const QRect r(control->mapTo(&window, QPoint(0, 0)), control->size());
        const QPoint around[] = {{r.left() - 1, r.center().y()},
                                 {r.right() + 1, r.center().y()},
                                 {r.center().x(), r.top() - 1},
                                 {r.center().x(), r.bottom() + 1}};
        for (const QPoint& p : around)
            EXPECT_EQ(shown.pixelColor(p), yellow) << "at " << p.x() << "," << p.y();
        // And the control the focus left shows nothing any more.
        if (previous) {
            const QRect was(previous->mapTo(&window, QPoint(0, 0)), previous->size());
            EXPECT_NE(shown.pixelColor(was.left() - 1, was.center().y()), yellow);
        }
        previous = control;
    }
}

}  // namespace
