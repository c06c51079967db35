// The access keys of the window's buttons act within the key press that gives
// them, as a click does: Qt's own shortcut waits a tenth of a second with the
// button shown pressed, and the print dialog behind Alt+S came that much later.

#include "main_window.h"
#include "scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

TEST(AccessKeys, EveryButtonActsWithinItsKeyPress)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedUserInterface ui;
    app::MainWindow window(ui, dir.path());
    window.form_load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    ui.shown.clear();  // the welcome

    struct Case {
        const char* button;
        Qt::Key key;
        std::function<std::size_t()> acted;  // how many times the button's command has run
    };
    ui.onPrinter = [](QPrinter&) { return false; };  // each dialog is cancelled
    const Case cases[] = {
        {"Carica (Alt+C)", Qt::Key_C, [&] { return ui.openRequests.size(); }},
        {"Salva (Alt+L)", Qt::Key_L, [&] { return ui.saveRequests.size(); }},
        {"? (Alt+?)", Qt::Key_Question, [&] { return ui.shown.size(); }},
        {"Stampa (Alt+S)", Qt::Key_S, [&] { return std::size_t(ui.printerDialogs); }},
        {"Esci (Alt+E)", Qt::Key_E, [&] { return ui.shown.size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ui.shown.clear();
        ui.openAnswers = {std::nullopt};
        ui.saveAnswers = {std::nullopt};
        ui.answers = {false};  // No to the exit question
        const std::size_t before = c.acted();
        QTest::keyClick(&window, c.key, Qt::AltModifier);
        EXPECT_EQ(c.acted(), before + 1) << "the command ran within the key press";
        QTest::qWait(200);  // past Qt's pressed-button delay: no second run
        EXPECT_EQ(c.acted(), before + 1);
    }
    EXPECT_EQ(ui.quitCalls, 0);
}

}  // namespace
