#include "window_entry.h"

#include "command_line.h"
#include "font_configuration.h"
#include "main_window.h"
#include "print_on_printer.h"
#include "qt_setup.h"
#include "user_interface.h"
#include "window_texts.h"

#include <QApplication>
#include <QFileInfo>
#include <QTranslator>

namespace {

// What the program refuses, in a message box for a person who started it from the
// desktop, where standard error reaches nobody.
void showRefusal(char* argv[], const QString& problem)
{
    int programOnly = 1;
    QApplication application(programOnly, argv);
    QApplication::setApplicationName(QStringLiteral("Tessolario"));
    QTranslator qtItalian;
    job::installQtItalian(qtItalian);
    job::installFontSubstitutes();
    app::QtUserInterface ui;
    ui.showMessage(nullptr, app::texts::programTitle(), problem);
}

int runWindow(int argc, char* argv[], const command_line::CommandLine& command)
{
    // A name given from the folder the program was started in: the window makes
    // its own folder current.
    const QString dataFile = command.dataFile.isEmpty() ? QString() : QFileInfo(command.dataFile).absoluteFilePath();
    // Qt takes its own options (-style, -platform ...) from main()'s arguments.
    app::FontConfigurationReader fonts;  // while Qt connects to the display
    QApplication application(argc, argv);
    fonts.wait();
    return app::runProgramWindow(QApplication::applicationDirPath(), dataFile);
}

}  // namespace

extern "C" int tessolario_window_main(int argc, char* argv[])
{
    using Mode = command_line::CommandLine::Mode;
    // Read again from the same arguments, to the same command: only C types come in.
    const command_line::CommandLine command = command_line::readCommandLine(argc, argv);
    switch (command.mode) {
    case Mode::Window:
        return runWindow(argc, argv, command);
    case Mode::Print:
        return command_line::printOnPrinter(argv, command);
    case Mode::Wrong:
        showRefusal(argv, command.problem);
        return command_line::kExitUsage;
    case Mode::Help:
    case Mode::Version:
    case Mode::Pdf:
        break;
    }
    return command_line::kExitUsage;  // the program runs these itself
}
