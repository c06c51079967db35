#include "command_line.h"
#include "font_configuration.h"
#include "main_window.h"
#include "qt_messages.h"
#include "terminal.h"
#include "write_limit.h"

#include "user_interface.h"
#include "window_texts.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTranslator>

namespace {

// Qt's platform for a run with no screen at all. On Windows "minimal" opens no
// window either and keeps the system's fonts, as the window has them; offscreen
// there knows only the fonts in a folder of Qt's own.
#if defined(Q_OS_WIN)
constexpr char kPlatformWithoutScreen[] = "minimal:enable_fonts";
#else
constexpr char kPlatformWithoutScreen[] = "offscreen";
#endif

void report(const app::CommandResult& result)
{
    app::terminal::write(app::terminal::Stream::Output, result.out);
    app::terminal::write(app::terminal::Stream::Error, result.err);
}

// A page printed with no window: no display needed, nothing but the output asked for.
int printWithoutWindow(char* argv[], const app::CommandLine& command)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))  // unless the user chose one
        qputenv("QT_QPA_PLATFORM", kPlatformWithoutScreen);
    // Qt is given none of the arguments: they are the command's, read already, and
    // a file named like one of Qt's options is not Qt's to take.
    int programOnly = 1;
    QGuiApplication application(programOnly, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tessolario"));
    QTranslator qtItalian;  // the system's reasons in Italian, as the window says them
    app::installQtItalian(qtItalian);
    QTranslator dialogsItalian;
    app::installDialogsItalian(dialogsItalian);
    const app::CommandResult result = app::runCommand(command, QCoreApplication::applicationDirPath(),
                                                      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    report(result);
    return result.status;
}

// What the program refuses, in a message box for a person who started it from the
// desktop, where standard error reaches nobody.
void showRefusal(char* argv[], const QString& problem)
{
    int programOnly = 1;
    QApplication application(programOnly, argv);
    QApplication::setApplicationName(QStringLiteral("Tessolario"));
    QTranslator qtItalian;
    app::installQtItalian(qtItalian);
    app::installFontSubstitutes();
    app::QtUserInterface ui;
    ui.showMessage(nullptr, app::texts::programTitle(), problem);
}

}  // namespace

int main(int argc, char* argv[])
{
    // A full disk and a limit on the size of files are said alike, the old file kept.
    data::failWritesPastSizeLimit();
    app::filterQtMessages(argv[0]);  // before Qt says anything
    // The mode is known before any application object: a run without a window
    // must start without a display.
    const app::CommandLine command = app::readCommandLine(argc, argv);
    if (app::needsPrinting(command))
        return printWithoutWindow(argv, command);
    if (!app::needsWindow(command)) {
        // Help, version and a wrong command line need no application at all.
        const app::CommandResult result = app::runCommand(command, {}, {});
        report(result);
        if (command.mode == app::CommandLine::Mode::Wrong &&
            !app::terminal::someoneReads(app::terminal::Stream::Error) && app::displayAvailable({}, true))
            showRefusal(argv, command.problem);
        return result.status;
    }

    if (!app::displayAvailable(command.qtOptions))
        return app::kExitFailed;
    // A name given from the folder the program was started in: the window makes
    // its own folder current.
    const QString dataFile = command.dataFile.isEmpty() ? QString() : QFileInfo(command.dataFile).absoluteFilePath();
    // Qt takes its own options (-style, -platform ...) from main()'s arguments.
    app::FontConfigurationReader fonts;  // while Qt connects to the display
    QApplication application(argc, argv);
    fonts.wait();
    return app::runProgramWindow(QApplication::applicationDirPath(), dataFile);
}
