#pragma once

// Faults that a test must not suffer itself run in a child process: a disk that
// refuses to let files grow past a few bytes, or the rights of an ordinary user
// (root writes wherever it likes, so a read-only folder means nothing to it). The
// child runs one piece of the test and hands back a list of texts; the parent then
// looks at the files the child left. A child can also run beside the test as a
// second user (Alongside), in a folder shared as the system's temporary folder is.
// A named pipe, a file that never ends, is made
// here too, and a file-size limit for a while in the test's own process. This is the
// one place with POSIX calls in the tests; elsewhere runInChild() and makePipe() say
// they cannot, FileSizeLimit is never set, and the test skips.

#include "write_limit.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#if defined(Q_OS_UNIX)
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif
#endif

namespace faults {

struct Child {
    // No file of the child may grow past this many bytes: a write past it fails
    // with "File too large", as a full disk would, for every user.
    std::optional<std::uint64_t> fileSizeLimit;
    // Run as an ordinary user, who owns these folders and what is in them. Root
    // gives its rights away for this; another user is ordinary already.
    QStringList ownedFolders;
    // A child still running after this long is stopped: a hang fails the test
    // instead of stopping the whole run.
    int timeoutSeconds = 60;
    // Run as the ordinary user even without folders of its own, and never as the
    // test's own user: another person at the same machine. Only root can become
    // another user; elsewhere the child is skipped.
    bool anotherUser = false;
};

struct ChildOutcome {
    QString skipped;        // why the child could not run the piece; empty when it did
    bool finished = false;  // the piece ran to its end and its texts came back
    QString ended;          // how the child ended otherwise (a signal, an exit code)
    QStringList report;     // what the piece returned
};

#if defined(Q_OS_UNIX)

namespace detail {

inline constexpr uid_t kOrdinaryUser = 65534;  // "nobody" on every common system
inline constexpr gid_t kOrdinaryGroup = 65534;

inline void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        done += n;
    }
}

// In the child: the first byte says whether the piece ran ('R') or why not ('S').
[[noreturn]] inline void handBack(int fd, char kind, const QStringList& texts)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << texts;
    writeAll(fd, QByteArray(1, kind) + bytes);
    ::close(fd);
    ::_exit(0);  // no exit handlers: the parent's objects are the parent's
}

inline bool handOver(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    return ::chown(native.constData(), kOrdinaryUser, kOrdinaryGroup) == 0;
}

// Root becomes the ordinary user, owner of `folders`; another user stays itself, and
// without folders nobody changes, unless `anotherUser` asks for a user other than
// the test's own.
inline QString becomeOrdinaryUser(const QStringList& folders, bool anotherUser = false)
{
    if (anotherUser && ::geteuid() != 0)
        return QStringLiteral("only root can act as another user here");
    if ((folders.isEmpty() && !anotherUser) || ::geteuid() != 0)
        return {};
    for (const QString& folder : folders) {
        if (!handOver(folder))
            return QStringLiteral("cannot hand %1 to an ordinary user: %2")
                .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (!handOver(it.next()))
                return QStringLiteral("cannot hand %1 to an ordinary user").arg(it.filePath());
        }
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGroup) != 0 || ::setuid(kOrdinaryUser) != 0)
        return QStringLiteral("root cannot become an ordinary user here: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
#if defined(Q_OS_LINUX)
    ::prctl(PR_SET_DUMPABLE, 1);  // so the sanitizers can still read the process's own maps
#endif
    for (const QString& folder : folders) {
        if (::access(QFile::encodeName(folder).constData(), X_OK) != 0)
            return QStringLiteral("an ordinary user cannot reach %1 (a folder above it is closed)").arg(folder);
    }
    return {};
}

}  // namespace detail

// Limits the size of files from here on, in a child only: for a fault that must hit
// in the middle of a command, e.g. from a scripted dialog.
inline bool limitFileSize(std::uint64_t bytes)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    limit.rlim_cur = rlim_t(bytes);
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// While it lives, no file of this process may grow past `bytes`: a write past the
// limit fails with "File too large", for root too, instead of ending the process, as
// in the program (failWritesPastSizeLimit).
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_before) != 0)
            return;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = rlim_t(bytes);
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_handler == SIG_ERR)
            return;
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_handler)(int) = SIG_ERR;  // SIG_ERR: nothing was changed
    bool m_set = false;
};

namespace detail {

struct Started {
    ChildOutcome skipped;  // its `skipped` says why no child runs
    pid_t pid = -1;
    int results = -1;  // what the child hands back
    int stop = -1;     // closed by the parent to tell the child to stop
};

// Forks the child: it becomes who `how` asks for and runs `piece`, which may ask
// whether the parent wants it to stop.
inline Started start(const Child& how, const std::function<QStringList(const std::function<bool()>&)>& piece)
{
    Started started;
    int results[2];
    int stop[2];
    if (::pipe(results) != 0) {
        started.skipped.skipped = QStringLiteral("no pipe to a child process");
        return started;
    }
    if (::pipe(stop) != 0) {
        ::close(results[0]);
        ::close(results[1]);
        started.skipped.skipped = QStringLiteral("no pipe to a child process");
        return started;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (const int fd : {results[0], results[1], stop[0], stop[1]})
            ::close(fd);
        started.skipped.skipped = QStringLiteral("no child process");
        return started;
    }
    if (pid == 0) {
        ::close(results[0]);
        ::close(stop[1]);
        // The program's saves, run as the program runs them.
        data::failWritesPastSizeLimit();
        if (const QString why = becomeOrdinaryUser(how.ownedFolders, how.anotherUser); !why.isEmpty())
            handBack(results[1], 'S', {why});
        if (how.fileSizeLimit && !limitFileSize(*how.fileSizeLimit))
            handBack(results[1], 'S', {QStringLiteral("cannot limit the size of files")});
        const int stopFd = stop[0];
        const auto stopped = [stopFd] {
            pollfd wait{stopFd, POLLIN, 0};
            return ::poll(&wait, 1, 0) != 0;  // the parent closed its end (or the pipe broke)
        };
        handBack(results[1], 'R', piece(stopped));
    }
    ::close(results[1]);
    ::close(stop[0]);
    started.pid = pid;
    started.results = results[0];
    started.stop = stop[1];
    return started;
}

// Reads what the child hands back, waits for its end and tells how it went.
inline ChildOutcome collect(Started& started, int timeoutSeconds)
{
    ChildOutcome outcome;
    QByteArray bytes;
    char buffer[4096];
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{started.results, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&wait, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            timedOut = true;
            ::kill(started.pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(started.results, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(started.results);
    if (started.stop >= 0)
        ::close(started.stop);
    started.results = started.stop = -1;
    int status = 0;
    while (::waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
    }

    if (timedOut)
        outcome.ended = QStringLiteral("still running after %1 s, stopped").arg(timeoutSeconds);
    else if (WIFSIGNALED(status))
        outcome.ended = QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        outcome.ended = QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
    if (bytes.isEmpty() || timedOut) {
        if (outcome.ended.isEmpty())
            outcome.ended = QStringLiteral("ended without a word");
        return outcome;
    }
    QStringList texts;
    QDataStream in(bytes.mid(1));
    in >> texts;
    if (bytes[0] == 'S')
        outcome.skipped = texts.value(0);
    else
        outcome.finished = outcome.ended.isEmpty();
    outcome.report = texts;
    return outcome;
}

}  // namespace detail

inline ChildOutcome runInChild(const Child& how, const std::function<QStringList()>& piece)
{
    detail::Started started = detail::start(how, [&](const std::function<bool()>&) { return piece(); });
    if (started.pid < 0)
        return started.skipped;
    return detail::collect(started, how.timeoutSeconds);
}

// Whether a child can run as a user other than the test's own (Child::anotherUser).
inline bool canActAsAnotherUser()
{
    return ::geteuid() == 0;
}

// Opens `folder` to every user as the system's temporary folder is: all may add
// files, only a file's owner may remove or rename it (mode 1777).
inline bool shareLikeTmp(const QString& folder)
{
    return ::chmod(QFile::encodeName(folder).constData(), 01777) == 0;
}

// A piece that runs in a child beside the test, from its making until finish():
// another user at work in a shared folder while the test drives the program. The
// piece loops until the function it is given says stop.
class Alongside {
public:
    Alongside(const Child& how, const std::function<QStringList(const std::function<bool()>& stop)>& piece)
        : m_how(how), m_started(detail::start(how, piece))
    {
    }
    ~Alongside() { (void)finish(); }
    Alongside(const Alongside&) = delete;
    Alongside& operator=(const Alongside&) = delete;

    // Tells the piece to stop and hands back how it went; the second call repeats the first.
    const ChildOutcome& finish()
    {
        if (m_started.pid < 0)
            return m_started.skipped;
        if (!m_done) {
            ::close(m_started.stop);
            m_started.stop = -1;
            m_outcome = detail::collect(m_started, m_how.timeoutSeconds);
            m_done = true;
        }
        return m_outcome;
    }

private:
    Child m_how;
    detail::Started m_started;
    ChildOutcome m_outcome;
    bool m_done = false;
};

// A named pipe at `path`: a file that has no end, and whose opening for reading
// waits for a writer.
inline bool makePipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

#else

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t) {}
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet() const { return false; }
};

inline bool makePipe(const QString&)
{
    return false;
}

inline bool limitFileSize(std::uint64_t)
{
    return false;
}

inline ChildOutcome runInChild(const Child&, const std::function<QStringList()>&)
{
    ChildOutcome outcome;
    outcome.skipped = QStringLiteral("faults in a child process need a POSIX system");
    return outcome;
}

inline bool canActAsAnotherUser()
{
    return false;
}

inline bool shareLikeTmp(const QString&)
{
    return false;
}

class Alongside {
public:
    Alongside(const Child&, const std::function<QStringList(const std::function<bool()>&)>&)
    {
        m_outcome.skipped = QStringLiteral("another user in a child process needs a POSIX system");
    }
    const ChildOutcome& finish() { return m_outcome; }

private:
    ChildOutcome m_outcome;
};

#endif

}  // namespace faults
