#include "command_line.h"
#include "main_window.h"
#include "qt_messages.h"
#include "user_interface.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdio>

namespace {

void write(std::FILE* stream, const QString& text)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void report(const app::CommandResult& result)
{
    write(stdout, result.out);
    write(stderr, result.err);
}

// A page printed with no window: no display needed, nothing but the output asked for.
int printWithoutWindow(int argc, char* argv[])
{
    // Qt's platform for no screen at all, unless the user chose one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tessolario"));
    QTranslator qtItalian;  // the system's reasons in Italian, as the window says them
    app::installQtItalian(qtItalian);
    // Read again from Qt's own copy: on Windows it keeps every character of a file name.
    const app::CommandResult result =
        app::runCommand(app::readCommandLine(QCoreApplication::arguments()), QCoreApplication::applicationDirPath(),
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
        return printWithoutWindow(argc, argv);
    if (!app::needsWindow(command)) {
        // Help, version and a wrong command line need no application at all.
        const app::CommandResult result = app::runCommand(command, {}, {});
        report(result);
        return result.status;
    }

    if (!app::displayAvailable(argv[0]))
        return app::kExitFailed;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessolario"));

    QTranslator qtItalian;
    app::installQtItalian(qtItalian);
    app::installFontSubstitutes();

    app::QtUserInterface ui;
    app::MainWindow window(ui, QApplication::applicationDirPath());
    window.form_load();
    window.show();
    return QApplication::exec();
}
