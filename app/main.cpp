#include "command_line.h"
#include "main_window.h"
#include "qt_messages.h"
#include "terminal.h"

#include <QApplication>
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
int printWithoutWindow(int argc, char* argv[], const app::CommandLine& command)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))  // unless the user chose one
        qputenv("QT_QPA_PLATFORM", kPlatformWithoutScreen);
    QGuiApplication application(argc, argv);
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

}  // namespace

int main(int argc, char* argv[])
{
    app::filterQtMessages(argv[0]);  // before Qt says anything
    // The mode is known before any application object: a run without a window
    // must start without a display.
    const app::CommandLine command = app::readCommandLine(argc, argv);
    if (app::needsPrinting(command))
        return printWithoutWindow(argc, argv, command);
    if (!app::needsWindow(command)) {
        // Help, version and a wrong command line need no application at all.
        const app::CommandResult result = app::runCommand(command, {}, {});
        report(result);
        return result.status;
    }

    if (!app::displayAvailable())
        return app::kExitFailed;
    QApplication application(argc, argv);
    return app::runProgramWindow(QApplication::applicationDirPath());
}
