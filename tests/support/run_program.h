#pragma once

// The built program run as a child process, as a script or a cron job runs it: no
// display and no platform chosen.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

namespace test_support {

using namespace Qt::Literals::StringLiterals;

inline const QString kProgram = QStringLiteral(TESSOLARIO_PROGRAM);

struct Ran {
    int status = -1;
    QString out;
    QString err;
};

// `limitBytes`: no file of the program may grow past it, as on a full disk.
inline Ran run(const QStringList& arguments, const QString& program = kProgram, qint64 limitBytes = 0)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    process.setProcessEnvironment(environment);
#if defined(Q_OS_UNIX)
    if (limitBytes > 0) {
        process.setChildProcessModifier([limitBytes] {
            std::signal(SIGXFSZ, SIG_IGN);  // a refused write fails instead of ending the program
            rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
#endif
    process.start(program, arguments);
    Ran result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "the program did not end by itself: " << process.readAllStandardError().toStdString();
        process.kill();
        return result;
    }
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
#if defined(Q_OS_WIN)
    // Windows' line ends, which windows_program.cpp checks, read as the tests' own.
    result.out.replace(u"\r\n"_s, u"\n"_s);
    result.err.replace(u"\r\n"_s, u"\n"_s);
#endif
    // Qt's own notes on the session (a runtime folder missing) are not the program's words.
    QStringList lines = result.err.split(u'\n');
    lines.removeIf([](const QString& line) { return line.startsWith(u"QStandardPaths:"_s); });
    result.err = lines.join(u'\n');
    return result;
}

}  // namespace test_support
