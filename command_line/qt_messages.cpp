/*
 * Replaces Qt's report of an unreachable display with an Italian message and exit status 1. The
 * installed handler remembers a failed connection from one message to the next, and ends the
 * process when Qt's fatal message follows. displayAvailable catches the plainer case beforehand,
 * from the environment and the options; its text names the program, so filterQtMessages has to run
 * first.
 */
#include "qt_messages.h"

#include "terminal.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace command_line {

using namespace Qt::Literals::StringLiterals;

namespace {

QtMessageHandler g_qtsOwn = nullptr;
QString g_program;
bool g_displayUnreachable = false;
QString g_display;

constexpr char kCannotConnect[] = "could not connect to display";

// `display` empty: none was given.
QString noDisplay(const QString& display)
{
    QString text = display.isEmpty()
                       ? u"Nessuno schermo: la finestra di Tessolario non si può aprire (DISPLAY non è impostata)."_s
                       : u"Lo schermo \"%1\" non risponde: la finestra di Tessolario non si può aprire."_s.arg(display);
    text += u"\nPer avviare il programma senza uno schermo: xvfb-run "_s + g_program;
    text += u"\nPer stampare la pagina senza finestra: "_s + g_program + u" --pdf FILE.pdf (le opzioni con --help)\n"_s;
    return text;
}

void say(const QString& text)
{
    terminal::write(terminal::Stream::Error, text);
}

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QLatin1StringView category(context.category ? context.category : "");
    // Qt takes a runtime folder of its own for this user: nothing to do about it.
    if (type == QtWarningMsg && message.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set"_L1))
        return;
    // No X server where DISPLAY says: Qt warns, gives up on its platform and aborts.
    if (category == "qt.qpa.xcb"_L1 && message.startsWith(QLatin1StringView(kCannotConnect))) {
        g_displayUnreachable = true;
        // What follows the fixed words is the display: "could not connect to display :5" leaves
        // ":5".
        g_display = message.mid(qsizetype(std::strlen(kCannotConnect))).trimmed();
        return;
    }
    // Dropped only after a failed connection; other plugin trouble still reaches Qt's handler.
    if (g_displayUnreachable && category == "qt.qpa.plugin"_L1)
        return;
    if (g_displayUnreachable && type == QtFatalMsg) {
        say(noDisplay(g_display.isEmpty() ? qEnvironmentVariable("DISPLAY") : g_display));
        // Qt aborts once a fatal message's handler returns, so the process ends here, without
        // static destructors.
        std::_Exit(1);
    }
    g_qtsOwn(type, context, message);
}

}  // namespace

void filterQtMessages(const char* program)
{
    // Set before the handler goes in, since noDisplay reads it.
    g_program = QString::fromLocal8Bit(program);
    g_qtsOwn = qInstallMessageHandler(filter);
}

bool displayAvailable(const QStringList& qtOptions, bool quietly)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const auto given = [&](const QString& option) {
        return qtOptions.contains(u'-' + option) || qtOptions.contains(u"--"_s + option);
    };
    // A variable set but empty counts as missing. DISPLAY=:5 with no server there passes, and is
    // left to the filter.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !given(u"platform"_s) && !given(u"display"_s)) {
        if (!quietly)
            say(noDisplay({}));
        return false;
    }
#else
    (void)qtOptions;
    (void)quietly;
#endif
    return true;
}

}  // namespace command_line
