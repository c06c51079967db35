#pragma once

// Other programs run to their end, each a child process of its own: the built
// program as a script or a cron job runs it, the tools that read a PDF back, the
// spooler's and the desktop's commands, the saver under strace. The test chooses
// the child's environment and how long it may take; an end by a signal is told
// apart from an exit.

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

struct How {
    QStringList environment{};  // NAME=value set over the test's own; a NAME alone is taken away
    bool fromScratch = false;   // nothing of the test's own: the child has `environment` alone
    QString folder{};           // where the child starts; empty: where the test runs
    int seconds = 60;           // then the child is killed
    qint64 limitBytes = 0;      // no file of the child may grow past it, as on a full disk
    bool ordinaryUser = false;  // run by root: as "nobody", who owns nothing and may write little
};

struct Ran {
    enum class End { Exited, Killed, OverTime, NotStarted };
    End end = End::NotStarted;
    int status = -1;  // the exit status, when it exited
    QString out;
    QString err;  // or why it did not start

    bool succeeded() const { return end == End::Exited && status == 0; }
};

inline Ran run(const QString& program, const QStringList& arguments, const How& how = {})
{
    QProcess process;
    QProcessEnvironment environment =
        how.fromScratch ? QProcessEnvironment() : QProcessEnvironment::systemEnvironment();
    for (const QString& setting : how.environment) {
        if (setting.contains(u'='))
            environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        else
            environment.remove(setting);
    }
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(how.folder);
#if defined(Q_OS_UNIX)
    process.setChildProcessModifier([how] {
        // The child starts with the system's own answer to a write past the size limit,
        // as a shell starts it: only the program itself may choose otherwise.
        std::signal(SIGXFSZ, SIG_DFL);
        if (how.limitBytes > 0) {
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
    Ran ran;
    if (!process.waitForStarted()) {
        ran.err = program + u": "_s + process.errorString();
        return ran;
    }
    if (!process.waitForFinished(how.seconds * 1000)) {
        process.kill();
        process.waitForFinished();
        ran.end = Ran::End::OverTime;
    } else if (process.exitStatus() == QProcess::CrashExit) {
        ran.end = Ran::End::Killed;
    } else {
        ran.end = Ran::End::Exited;
        ran.status = process.exitCode();
    }
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

// What a tool writes on its standard output (pdftotext, pdfinfo, ...): a tool that
// fails fails the test.
inline QString outputOf(const QString& tool, const QStringList& arguments)
{
    const Ran ran = run(tool, arguments);
    if (!ran.succeeded())
        ADD_FAILURE() << tool.toStdString() << ' ' << arguments.join(u' ').toStdString() << " failed (" << ran.status
                      << "): " << ran.err.toStdString();
    return ran.out;
}

#if defined(TESSOLARIO_PROGRAM)
inline const QString kProgram = QStringLiteral(TESSOLARIO_PROGRAM);

// The built program (or a copy of it) as a script or a cron job runs it: no display,
// no platform chosen and no runtime folder. Whatever it is asked, it ends by itself.
inline Ran runProgram(const QStringList& arguments, How how = {}, const QString& program = kProgram)
{
    how.environment =
        QStringList{u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"XDG_RUNTIME_DIR"_s} + how.environment;
    Ran ran = run(program, arguments, how);
    if (ran.end != Ran::End::Exited)
        ADD_FAILURE() << "the program did not end by itself: " << ran.err.toStdString();
#if defined(Q_OS_WIN)
    // Windows' line ends, which windows_program.cpp checks, read as the tests' own.
    ran.out.replace(u"\r\n"_s, u"\n"_s);
    ran.err.replace(u"\r\n"_s, u"\n"_s);
#endif
    return ran;
}

// The window's side of the program where it is a module of its own, as the build
// makes it before the program file takes it in; empty where there is no module.
inline const QString kWindowModule = QStringLiteral(TESSOLARIO_WINDOW_MODULE_FILE);
#endif

}  // namespace test_support
