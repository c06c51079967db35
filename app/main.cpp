#include "command_line.h"
#include "font_configuration.h"
#include "main_window.h"
#include "print_without_window.h"
#include "qt_messages.h"
#include "qt_setup.h"
#include "terminal.h"
#include "write_limit.h"

#include "user_interface.h"
#include "window_texts.h"

#include <QApplication>
#include <QFileInfo>
#include <QTranslator>

// The program: the command line says which front end runs, the window or a run
// without it (help, version, --pdf, --print); both print through the same job.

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

}  // namespace

int main(int argc, char* argv[])
{
    // A full disk and a limit on the size of files are said alike, the old file kept.
    data::failWritesPastSizeLimit();
    command_line::filterQtMessages(argv[0]);  // before Qt says anything
    // The mode is known before any application object: a run without a window
    // must start without a display.
    const command_line::CommandLine command = command_line::readCommandLine(argc, argv);
    if (command_line::needsPrinting(command))
        return command_line::printWithoutWindow(argv, command);
    if (!command_line::needsWindow(command)) {
        // Help, version and a wrong command line need no application at all.
        const command_line::CommandResult result = command_line::runCommand(command, {}, {});
        command_line::writeResult(result);
        if (command.mode == command_line::CommandLine::Mode::Wrong &&
            !command_line::terminal::someoneReads(command_line::terminal::Stream::Error) &&
            command_line::displayAvailable({}, true))
            showRefusal(argv, command.problem);
        return result.status;
    }

    if (!command_line::displayAvailable(command.qtOptions))
        return command_line::kExitFailed;
    // A name given from the folder the program was started in: the window makes
    // its own folder current.
    const QString dataFile = command.dataFile.isEmpty() ? QString() : QFileInfo(command.dataFile).absoluteFilePath();
    // Qt takes its own options (-style, -platform ...) from main()'s arguments.
    app::FontConfigurationReader fonts;  // while Qt connects to the display
    QApplication application(argc, argv);
    fonts.wait();
    return app::runProgramWindow(QApplication::applicationDirPath(), dataFile);
}
