#include "command_line.h"
#include "print_without_window.h"
#include "qt_messages.h"
#include "terminal.h"
#include "window_module.h"
#include "write_limit.h"

// The program: the command line says which front end runs, the window or a run
// without it (help, version, --pdf, --print); all print through the same job. The
// program file itself needs Qt Gui only: the window and --print, which need Qt
// Widgets and Qt PrintSupport, are the window's side (window_module.h).

int main(int argc, char* argv[])
{
    // A full disk and a limit on the size of files are said alike, the old file kept.
    data::failWritesPastSizeLimit();
    command_line::filterQtMessages(argv[0]);  // before Qt says anything
    // The mode is known before any application object: a run without a window
    // must start without a display.
    const command_line::CommandLine command = command_line::readCommandLine(argc, argv);
    if (command.mode == command_line::CommandLine::Mode::Pdf)
        return command_line::printWithoutWindow(argv, command);
    if (command.mode == command_line::CommandLine::Mode::Print)
        return app::runWindowSide(argc, argv);
    if (!command_line::needsWindow(command)) {
        // Help, version and a wrong command line need no application at all.
        const command_line::CommandResult result = command_line::runCommand(command, {}, {});
        command_line::writeResult(result);
        // What the program refuses is shown in a message box as well, for a person
        // who started it from the desktop, where standard error reaches nobody.
        if (command.mode == command_line::CommandLine::Mode::Wrong &&
            !command_line::terminal::someoneReads(command_line::terminal::Stream::Error) &&
            command_line::displayAvailable({}, true))
            app::runWindowSide(argc, argv);
        return result.status;
    }

    if (!command_line::displayAvailable(command.qtOptions))
        return command_line::kExitFailed;
    return app::runWindowSide(argc, argv);
}
