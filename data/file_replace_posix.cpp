// Whole files on a POSIX system: the one place of the program's data code that
// speaks to the system directly, for what Qt's files do not offer (a file made
// only for this user, links that are not followed, room reserved on the disk,
// locks between readers and an in-place rewrite, a pipe refused without a wait).

#include "file_replace.h"
#include "system_reason.h"
#include "temporary_names.h"

#include "text_lines.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace data {

using namespace Qt::Literals::StringLiterals;

namespace {

// How long a reader or a writer waits for another one's lock: a rewrite takes a
// fraction of a millisecond, so only a stuck program holds it this long. A reader
// then reads all the same (a data file unread would be saved over as empty); a
// writer writes nothing.
constexpr int kLockAttempts = 100;
constexpr unsigned long kLockPauseMs = 10;
// Links followed from one name to the file, as the system itself allows.
constexpr int kMostLinks = 40;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A descriptor closed whatever way the function ends.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Hands the descriptor over: closing it is someone else's now.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // The close's own answer: a network file system may report a failed write only here.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

int openFile(const QByteArray& path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A lock held by another of the program's readers or writers is waited for a moment.
// False when it is still held then. (A file system without locks takes none, and has
// none held either.)
bool lock(int fd, int kind)
{
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (::flock(fd, kind | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            return true;
        QThread::msleep(kLockPauseMs);
    }
    return false;
}

bool writeAll(int fd, QByteArrayView bytes, off_t at)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), size_t(bytes.size()), at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes = bytes.sliced(written);
        at += written;
    }
    return true;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The file a name stands for. A link this user made is followed, as to the file it
// names; one that another user planted (in a folder that others may write, such as
// the system's temporary folder) is not: the name itself is then the target, which
// a save replaces or is refused, but never the file the link points at.
QByteArray resolvedTarget(const QString& path)
{
    QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat link;
        if (::lstat(target.constData(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid != ::geteuid())
            return target;
        QByteArray points(qsizetype(link.st_size > 0 ? link.st_size : 256), Qt::Uninitialized);
        const ssize_t length = ::readlink(target.constData(), points.data(), size_t(points.size()));
        if (length <= 0 || length > points.size())
            return target;
        points.truncate(length);
        target = points.startsWith('/') ? points : folderOf(target) + '/' + points;
    }
    return target;
}

// Whether a file may be created in `folder`: 0, or the system's reason why not. An
// unnamed file (O_TMPFILE) asks the folder itself and vanishes with its descriptor,
// even when the program is killed; where the file system has none, access() asks.
int creationRefusal(const QByteArray& folder)
{
#ifdef O_TMPFILE
    const int fd = openFile(folder, O_TMPFILE | O_WRONLY, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;
#endif
    return ::access(folder.constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

// The file a save is to put in place, as the system sees it before the save.
struct Target {
    QString shownPath;  // as the user knows it, for the messages
    QByteArray path;    // where the file lands, links of this user's followed
    struct stat existing {};
    bool exists = false;  // a file, or a link that is not followed, is there
};

// `path` looked up for a save: a failure when what is there cannot be replaced (a
// folder, a device, a pipe, a file made read-only), with the system's reason.
Outcome findTarget(const QString& path, Target& target)
{
    target.shownPath = shown(path);
    target.path = resolvedTarget(path);
    if (::lstat(target.path.constData(), &target.existing) != 0) {
        if (errno == ENOENT)
            return Outcome::success();
        return writeFailure(target.shownPath, systemReason(errno));
    }
    target.exists = true;
    // The finished file takes the target's name: a folder, a device or a pipe would be
    // swapped for an ordinary file.
    if (!S_ISREG(target.existing.st_mode) && !S_ISLNK(target.existing.st_mode))
        return writeFailure(target.shownPath, notOrdinaryReason());
    // A file made read-only is kept so, though its folder would let another take its
    // place: the system's own answer for writing it is the answer.
    if (S_ISREG(target.existing.st_mode) && ::access(target.path.constData(), W_OK) != 0)
        return writeFailure(target.shownPath, systemReason(errno));
    return Outcome::success();
}

// Links the unnamed file open on `fd` into `folder` under a temporary name, set in
// `name`. Through /proc, as an ordinary user may.
bool giveName(int fd, const QByteArray& folder, QByteArray& name)
{
    const QByteArray open = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = folder + '/' + temporaryName().toLatin1();
        if (::linkat(AT_FDCWD, open.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}

// The mode a new file of this user gets. Read once, as the program starts and has
// one thread yet: reading the mask means setting it for a moment, and a file another
// thread made in that moment would get the wrong mode.
const mode_t kNewFileMode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH) & ~mask;
}();

// Whether an unnamed file can be given a name: through /proc, which a confined
// system (a chroot) may not have; there the temporary file is named from the start.
bool unnamedFilesCanBeNamed()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// Room on the disk for the file open on `fd` to grow from `from` by `length`: 0, or
// why there is none. Its size and its text stay as they are, so a program ended right
// after leaves the file as it was. A limit on the size of this process's files says
// no now, rather than half-way through the write. Where the file system cannot
// reserve without growing the file, it grows by zeros until the write.
int reserve(int fd, off_t from, off_t length)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(from + length) > limit.rlim_cur)
        return EFBIG;
#ifdef FALLOC_FL_KEEP_SIZE
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, from, length) == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
#endif
    return ::posix_fallocate(fd, from, length);
}

Outcome rewriteInPlace(const QByteArray& target, QByteArrayView bytes, const QString& shownPath)
{
    // Not through a link that is not this user's, and a pipe is no file: no wait on it.
    Descriptor fd(openFile(target, O_WRONLY | O_NOFOLLOW | O_NONBLOCK));
    if (!fd)
        return writeFailure(shownPath, systemReason(errno));
    struct stat now;
    if (::fstat(fd.get(), &now) != 0)
        return writeFailure(shownPath, systemReason(errno));
    if (!S_ISREG(now.st_mode))
        return writeFailure(shownPath, notOrdinaryReason());
    // A reader of the program waits for the whole text; another writer's text is
    // never cut to this one's length.
    if (!lock(fd.get(), LOCK_EX))
        return writeFailure(shownPath, inUseReason());
    if (::fstat(fd.get(), &now) != 0)  // as another writer left it
        return writeFailure(shownPath, systemReason(errno));
    const off_t oldSize = now.st_size;
    const off_t newSize = off_t(bytes.size());

    // A full disk must refuse before the first byte of the old text is touched.
    if (newSize > oldSize) {
        if (const int refused = reserve(fd.get(), oldSize, newSize - oldSize); refused != 0) {
            // Whatever the reservation added past the old text is no line of it. Should
            // the cut fail too, only zeros follow the old text: the refusal is what the
            // save says.
            [[maybe_unused]] const int cut = ::ftruncate(fd.get(), oldSize);
            return writeFailure(shownPath, systemReason(refused));
        }
    }
    // A shorter text goes in with empty lines to the old length, in one write: until
    // the cut, no byte of the old text is left after the new one. (An empty text
    // leaves the old one whole until the cut.)
    const QByteArray padded =
        newSize < oldSize && newSize > 0 ? paddedWithEmptyLines(bytes, qsizetype(oldSize)) : QByteArray();
    if (!writeAll(fd.get(), padded.isEmpty() ? bytes : QByteArrayView(padded), 0))
        return writeFailure(shownPath, systemReason(errno));
    if (newSize < oldSize && ::ftruncate(fd.get(), newSize) != 0)
        return writeFailure(shownPath, systemReason(errno));
    if (::fsync(fd.get()) != 0 || fd.close() != 0)
        return writeFailure(shownPath, systemReason(errno));
    return Outcome::success();
}

// What clearLeftovers() clears, in `folder` named as the system names it.
void clearLeftoversIn(const QByteArray& folder)
{
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const qint64 pid = temporaryNameOwner(QString::fromLatin1(entry->d_name));
        if (pid <= 0 || pid == ::getpid())
            continue;
        struct stat file;
        if (::fstatat(folderFd, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode) ||
            file.st_uid != ::geteuid())
            continue;
        // A save still under way in another copy of the program keeps its file.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(listing);
}

}  // namespace

Outcome checkReplaceable(const QString& path, InPlace inPlace)
{
    Target target;
    if (Outcome found = findTarget(path, target); !found)
        return found;
    const int refused = creationRefusal(folderOf(target.path));
    if (refused == 0)
        return Outcome::success();
    if (inPlace == InPlace::Never || !target.exists)
        return writeFailure(target.shownPath, systemReason(refused));
    // Opened, not changed: the rewrite in place will open it the same way.
    Descriptor fd(openFile(target.path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK));
    if (!fd)
        return writeFailure(target.shownPath, systemReason(errno));
    return Outcome::success();
}

Outcome replaceFile(const QString& path, QByteArrayView bytes, InPlace inPlace)
{
    Target target;
    if (Outcome found = findTarget(path, target); !found)
        return found;
    const QString& shownPath = target.shownPath;
    const struct stat& existing = target.existing;
    const bool exists = target.exists;
    const QByteArray folder = folderOf(target.path);
    // What a save ended half-way left here goes now, not only at the next start: a
    // PDF's folder or a copy's is no folder the program starts in.
    clearLeftoversIn(folder);

    // Only this user can read it while it is written. Where the system can, it has no
    // name at all until it is whole (O_TMPFILE), so a save ended meanwhile leaves
    // nothing; elsewhere a name taken (by anyone, a link included) is never opened,
    // another one is drawn.
    QByteArray temporary;
    Descriptor fd;
    bool unnamed = false;
#ifdef O_TMPFILE
    if (unnamedFilesCanBeNamed()) {
        fd.reset(openFile(folder, O_TMPFILE | O_WRONLY, S_IRUSR | S_IWUSR));
        unnamed = bool(fd);
    }
#endif
    for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
        temporary = folder + '/' + temporaryName().toLatin1();
        fd.reset(openFile(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR));
        if (!fd && errno != EEXIST)
            break;
    }
    if (!fd) {
        const int refused = errno;
        const bool folderRefuses = refused == EACCES || refused == EPERM || refused == EROFS;
        if (inPlace == InPlace::WhenFolderRefuses && folderRefuses && exists && S_ISREG(existing.st_mode))
            return rewriteInPlace(target.path, bytes, shownPath);
        return writeFailure(shownPath, systemReason(refused));
    }

    const auto dropTemporary = [&](int error) {
        fd.reset();
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return writeFailure(shownPath, systemReason(error));
    };
    if (!writeAll(fd.get(), bytes, 0))
        return dropTemporary(errno);
    // Once the whole text is in it, the replaced file's group, where this user may give
    // it, and its mode (or the mode a new file of this user gets): the file takes the
    // target's place with its rights, whenever the program ends.
    const bool keepsMode = exists && S_ISREG(existing.st_mode);
    // A group this user is not in is refused: the file then gets this user's, as any new file.
    if (keepsMode && existing.st_gid != ::getegid()) {
        [[maybe_unused]] const int regrouped = ::fchown(fd.get(), uid_t(-1), existing.st_gid);
    }
    // A file system without modes (a FAT memory stick) refuses: the file has the rights
    // it gives every file there.
    (void)::fchmod(fd.get(), keepsMode ? existing.st_mode & 0777 : kNewFileMode);
    if (::fsync(fd.get()) != 0)
        return dropTemporary(errno);
    // The whole file gets a name beside the target only for the rename.
    if (unnamed && !giveName(fd.get(), folder, temporary))
        return dropTemporary(errno);
    if (::rename(temporary.constData(), target.path.constData()) != 0)
        return dropTemporary(errno);
    fd.reset();
    return Outcome::success();
}

Outcome openForReading(const QString& path, qint64 limit, QFile& file)
{
    const QString shownPath = shown(path);
    // Opened without waiting (a pipe would wait for a writer), then judged by what was
    // opened, not by its name: nothing can be swapped in between.
    Descriptor fd(openFile(QFile::encodeName(path), O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd)
        return readFailure(shownPath, systemReason(errno));
    struct stat opened;
    if (::fstat(fd.get(), &opened) != 0)
        return readFailure(shownPath, systemReason(errno));
    if (S_ISDIR(opened.st_mode))
        return readFailure(shownPath, systemReason(EISDIR));
    if (!S_ISREG(opened.st_mode))
        return readFailure(shownPath, notOrdinaryReason());
    if (opened.st_size > limit)
        return readFailure(shownPath, tooLargeReason(limit));
    // A rewrite in place under way ends first; a stuck one is read past (kLockAttempts).
    (void)lock(fd.get(), LOCK_SH);
    // The lock goes with the descriptor, which the file closes.
    if (!file.open(fd.get(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return readFailure(shownPath, file.errorString());
    (void)fd.release();
    return Outcome::success();
}

bool sameExistingFile(const QString& a, const QString& b)
{
    struct stat first;
    struct stat second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool mayCreateFileIn(const QString& folder)
{
    return creationRefusal(QFile::encodeName(QFileInfo(folder).absoluteFilePath())) == 0;
}

void clearLeftovers(const QString& folder)
{
    clearLeftoversIn(QFile::encodeName(folder));
}

}  // namespace data
