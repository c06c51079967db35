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
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace test_support {

using namespace Qt::Literals::StringLiterals;

inline const QString kProgram = QStringLiteral(TESSOLARIO_PROGRAM);

struct Ran {
    int status = -1;
    QString out;
    QString err;
};

struct How {
    qint64 limitBytes = 0;       // no file of the program may grow past it, as on a full disk
    bool ordinaryUser = false;   // run by root: as "nobody", who owns nothing and may write little
    QStringList environment;     // NAME=value, set for the program over the rest
};

inline Ran run(const QStringList& arguments, const QString& program, const How& how)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"XDG_RUNTIME_DIR"_s);  // a cron job has none
    for (const QString& setting : how.environment)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    process.setProcessEnvironment(environment);
#if defined(Q_OS_UNIX)
    process.setChildProcessModifier([how] {
        if (how.limitBytes > 0) {
            std::signal(SIGXFSZ, SIG_IGN);  // a refused write fails instead of ending the program
            rlimit limit{rlim_t(how.limitBytes), rlim_t(how.limitBytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (how.ordinaryUser && ::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(125);
        }
    });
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
    return result;
}

inline Ran run(const QStringList& arguments, const QString& program = kProgram, qint64 limitBytes = 0)
{
    return run(arguments, program, How{limitBytes, false, {}});
}

}  // namespace test_support
