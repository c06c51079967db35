// Whole files on Windows: the one place of the program's data code that speaks to
// Windows directly, for what Qt's files do not offer (the new text on the disk before
// it takes the target's place, the target's access list and attributes kept, room
// reserved without touching the old text, a file held by another program waited
// for, locks between the program's readers and an in-place rewrite).

#include "file_replace.h"

#include "system_reason.h"
#include "temporary_names.h"
#include "text_lines.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <string>

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <aclapi.h>

namespace data {

using namespace Qt::Literals::StringLiterals;

namespace {

// Others may read, write and rename a file while the program has it open: a reader of
// the program never keeps another program (or another copy of this one) from saving.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Another program may hold a file for a moment without letting anyone else in: a
// virus scanner, the search indexer, a backup. What it refuses is asked again, for
// about this long, before the refusal is said.
constexpr ULONGLONG kInUseMs = 2000;
constexpr DWORD kInUsePauseMs = 50;

// How long a reader or a writer waits for another one's lock: a rewrite takes a
// fraction of a millisecond, so only a stuck program holds it this long.
constexpr int kLockAttempts = 100;
constexpr DWORD kLockPauseMs = 10;

SaveStepWatcher g_watcher = nullptr;

void reached(SaveStep step)
{
    if (g_watcher)
        g_watcher(step);
}

// A handle closed whatever way the function ends.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != INVALID_HANDLE_VALUE; }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = handle;
    }
    // Hands the handle over: closing it is someone else's now.
    HANDLE release()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }
    // The close's own answer: a network drive may report a failed write only here.
    bool close()
    {
        const bool closed = CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

// Memory Windows hands out with LocalAlloc, given back with it.
struct LocalMemory {
    void* memory = nullptr;
    LocalMemory() = default;
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    ~LocalMemory() { LocalFree(memory); }
};

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A path longer than Windows' old limit is written in the form without it. Shorter
// ones keep the ordinary form, in which Windows drops the spaces and dots that end a
// name, as every other program does.
std::wstring longForm(std::wstring path)
{
    if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\"))
        return path;
    if (path.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

std::wstring nativePath(const QString& path)
{
    return longForm(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString());
}

// The folder a file is in, with its closing backslash: a file's name follows it.
std::wstring folderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring(L".\\") : path.substr(0, slash + 1);
}

std::wstring nativeFolder(const QString& folder)
{
    std::wstring path = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath()).toStdWString();
    if (!path.ends_with(L'\\'))
        path += L'\\';
    return path;
}

// The file `name` in `folder` (as folderOf() gives it).
std::wstring fileIn(const std::wstring& folder, const std::wstring& name)
{
    return longForm(folder + name);
}

// Whether `error` says that another program holds the file for now. Opening a file
// another one holds is a sharing violation; replacing it may also be denied access.
bool heldByAnother(DWORD error, bool accessDeniedToo)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED || (accessDeniedToo && error == ERROR_ACCESS_DENIED);
}

// `attempt` (0 or the error that stopped it) again and again while another program
// holds the file, until it succeeds, fails otherwise or the wait is over.
template <typename Attempt>
DWORD whileHeld(Attempt attempt, bool accessDeniedToo = false)
{
    const ULONGLONG until = GetTickCount64() + kInUseMs;
    for (;;) {
        const DWORD error = attempt();
        if (error == ERROR_SUCCESS || !heldByAnother(error, accessDeniedToo) || GetTickCount64() >= until)
            return error;
        Sleep(kInUsePauseMs);
    }
}

// Opens an existing file as CreateFileW does, waiting while another program holds it.
DWORD openExisting(Handle& file, const std::wstring& path, DWORD access)
{
    return whileHeld([&]() -> DWORD {
        file.reset(CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
        return file ? ERROR_SUCCESS : GetLastError();
    });
}

// The program's readers and writers take turns on one byte far past the end of any
// data file, as flock() does on POSIX: between copies of the program only. A lock on
// the text's own bytes would keep other programs from reading them meanwhile, since a
// lock on Windows holds for every handle but its own.
OVERLAPPED lockedByte()
{
    OVERLAPPED place{};
    place.Offset = 0xFFFFFFFE;
    place.OffsetHigh = 0x7FFFFFFF;
    return place;
}

enum class Locked {
    Yes,
    NoLocksHere,  // a file system without locks (some network drives): nobody holds one there
    HeldByAnother,
};

// The lock on the file open on `file`, waited for a moment while another reader or
// writer of the program holds it. Closing the handle gives it back.
Locked lock(HANDLE file, bool exclusive)
{
    const DWORD how = (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        OVERLAPPED place = lockedByte();
        if (LockFileEx(file, how, 0, 1, 0, &place))
            return Locked::Yes;
        if (GetLastError() != ERROR_LOCK_VIOLATION)
            return Locked::NoLocksHere;
        Sleep(kLockPauseMs);
    }
    return Locked::HeldByAnother;
}

// A writer's lock, given back as soon as the writer is done: Windows gives back the
// lock of a closed handle only when it comes to it.
class WriteLock {
public:
    explicit WriteLock(HANDLE file) : m_file(file), m_locked(lock(file, true)) {}
    ~WriteLock()
    {
        if (m_locked == Locked::Yes) {
            OVERLAPPED place = lockedByte();
            UnlockFileEx(m_file, 0, 1, 0, &place);
        }
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool refused() const { return m_locked == Locked::HeldByAnother; }

private:
    HANDLE m_file;
    Locked m_locked;
};

// `bytes` written at `at`, whole: 0, or why not.
DWORD writeAll(HANDLE file, QByteArrayView bytes, LONGLONG at)
{
    while (!bytes.isEmpty()) {
        OVERLAPPED place{};
        place.Offset = DWORD(at);
        place.OffsetHigh = DWORD(at >> 32);
        const DWORD chunk = DWORD(qMin<qsizetype>(bytes.size(), qsizetype(1) << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, &place))
            return GetLastError();
        if (written == 0)
            return ERROR_WRITE_FAULT;
        bytes = bytes.sliced(written);
        at += written;
    }
    return ERROR_SUCCESS;
}

// The path of the file open on `file`, links and junctions followed; `path` where
// Windows cannot tell (some network drives).
std::wstring finalPath(HANDLE file, const std::wstring& path)
{
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, final.data(), DWORD(final.size()), VOLUME_NAME_DOS);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = GetFinalPathNameByHandleW(file, final.data(), DWORD(final.size()), VOLUME_NAME_DOS);
    }
    if (length == 0 || length >= final.size())
        return path;
    final.resize(length);
    if (final.starts_with(L"\\\\?\\UNC\\"))
        final = L"\\\\" + final.substr(8);
    else if (final.starts_with(L"\\\\?\\"))
        final = final.substr(4);
    return longForm(final);
}

// The file a save is to put in place, as Windows sees it before the save.
struct Target {
    QString shownPath;  // as the user knows it, for the messages
    std::wstring path;  // where the file lands, links followed
    bool exists = false;
    DWORD attributes = 0;
    LocalMemory security;  // its access list, for the file that takes its place
};

// `path` looked up for a save: a failure when what is there cannot be replaced (a
// folder, a device, a file made read-only), with Windows' reason.
Outcome findTarget(const QString& path, Target& target)
{
    target.shownPath = shown(path);
    target.path = nativePath(path);
    const DWORD attributes = GetFileAttributesW(target.path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Outcome::success();  // a new file; a missing folder is said when it is made
        return writeFailure(target.shownPath, windowsReason(error));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return writeFailure(target.shownPath, notOrdinaryReason());
    // A file made read-only is kept so, though its folder would let another take its place.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return writeFailure(target.shownPath, systemReason(EACCES));
    // Asked only for its access list, or for nothing where even that is denied: no
    // program that holds the file keeps this out.
    Handle file(CreateFileW(target.path.c_str(), READ_CONTROL, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file && GetLastError() == ERROR_ACCESS_DENIED)
        file.reset(CreateFileW(target.path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return writeFailure(target.shownPath, windowsReason(GetLastError()));
    // A device's name ("NUL", "COM1") would be swapped for an ordinary file.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return writeFailure(target.shownPath, notOrdinaryReason());
    target.path = finalPath(file.get(), target.path);
    target.exists = true;
    target.attributes = attributes;
    PACL list = nullptr;
    if (GetSecurityInfo(file.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                        &target.security.memory) != ERROR_SUCCESS ||
        !list) {
        // A volume without access lists (FAT), or none to be read: a new file's own.
        LocalFree(target.security.memory);
        target.security.memory = nullptr;
    }
    return Outcome::success();
}

// Whether a file may be created in `folder` (with its closing backslash): 0, or
// Windows' reason why not. The file asked with is gone with its handle, even when the
// program is killed meanwhile.
DWORD creationRefusal(const std::wstring& folder)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::wstring probed = fileIn(folder, temporaryName().toStdWString());
        const Handle probe(CreateFileW(probed.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (probe)
            return ERROR_SUCCESS;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return error;
    }
    return ERROR_FILE_EXISTS;
}

// Room on the disk for the file open on `file` to grow to `size` bytes, while its
// text and its length stay as they are: 0, or why there is none, or
// ERROR_NOT_SUPPORTED where the file system cannot reserve room so (Wine).
DWORD reserve(HANDLE file, LONGLONG size)
{
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize.QuadPart = size;
    if (SetFileInformationByHandle(file, FileAllocationInfo, &room, sizeof room))
        return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    if (error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER ||
        error == ERROR_NOT_SUPPORTED)
        return ERROR_NOT_SUPPORTED;
    return error;
}

DWORD cutAt(HANDLE file, LONGLONG size)
{
    LARGE_INTEGER end;
    end.QuadPart = size;
    return SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file) ? ERROR_SUCCESS : GetLastError();
}

Outcome rewriteInPlace(const std::wstring& target, QByteArrayView bytes, const QString& shownPath)
{
    Handle file;
    if (const DWORD error = openExisting(file, target, GENERIC_READ | GENERIC_WRITE); error != ERROR_SUCCESS)
        return writeFailure(shownPath, windowsReason(error));
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return writeFailure(shownPath, notOrdinaryReason());
    // Never written without the lock: another saver rewrites it now, and its cut would
    // take this text's end.
    const WriteLock locked(file.get());
    if (locked.refused())
        return writeFailure(shownPath, inUseReason());
    reached(SaveStep::Locked);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size))
        return writeFailure(shownPath, windowsReason(GetLastError()));
    const LONGLONG oldSize = size.QuadPart;
    const LONGLONG newSize = bytes.size();

    // A full disk must refuse before the first byte of the old text is touched. Where
    // no room can be reserved, the file grows by empty lines after the old text, which
    // reads as it did; whatever of them was written goes again on a refusal.
    if (newSize > oldSize) {
        DWORD refused = reserve(file.get(), newSize);
        if (refused == ERROR_NOT_SUPPORTED) {
            refused = writeAll(file.get(), paddedWithEmptyLines({}, newSize - oldSize), oldSize);
            // Should the cut fail too, the old text is whole and only empty lines follow
            // it: the refusal is what the save says.
            if (refused != ERROR_SUCCESS)
                (void)cutAt(file.get(), oldSize);
        }
        if (refused != ERROR_SUCCESS)
            return writeFailure(shownPath, windowsReason(refused));
    }
    reached(SaveStep::Reserved);
    // One write over the whole old length: a shorter text is followed by empty lines
    // until the cut, so that no old byte is read after the new ones if the program is
    // ended in between. (An empty text leaves the old one whole until the cut.)
    const QByteArray padded = bytes.isEmpty() ? QByteArray() : paddedWithEmptyLines(bytes, oldSize);
    if (const DWORD error = writeAll(file.get(), padded, 0); error != ERROR_SUCCESS)
        return writeFailure(shownPath, windowsReason(error));
    reached(SaveStep::Written);
    if (newSize < oldSize) {
        if (const DWORD error = cutAt(file.get(), newSize); error != ERROR_SUCCESS)
            return writeFailure(shownPath, windowsReason(error));
    }
    reached(SaveStep::Cut);
    if (!FlushFileBuffers(file.get()))
        return writeFailure(shownPath, windowsReason(GetLastError()));
    return Outcome::success();
}

// The temporary file, flushed and closed, takes the target's place: 0, or why not.
// ReplaceFileW keeps the target's access list, attributes and short name; a target
// that is not there (yet, or any more) is made by the rename. Both wait while another
// program holds the target.
DWORD putInPlace(const std::wstring& temporary, const std::wstring& target)
{
    const auto moved = [&]() -> DWORD {
        return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? ERROR_SUCCESS
                   : GetLastError();
    };
    return whileHeld(
        [&]() -> DWORD {
            // Whether the target may be replaced now, asked first: where another program
            // holds it, Wine's ReplaceFileW leaves an empty file of its own each time.
            Handle free(CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
            if (!free) {
                const DWORD error = GetLastError();
                return error == ERROR_FILE_NOT_FOUND ? moved() : error;
            }
            free.reset();
            // The temporary file was made with the target's access list and attributes
            // already: a merge that cannot be done changes nothing that matters.
            if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                             nullptr))
                return ERROR_SUCCESS;
            const DWORD error = GetLastError();
            // Gone meanwhile, or taken away by the replace itself before it failed: the
            // new text is in the temporary file, and goes where the target was.
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
                return moved();
            return error;
        },
        true);
}

// The process `pid` still runs (or Windows will not say that it ended).
bool stillRunning(DWORD pid)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// Whether this user's programs made the file open on `file`: it belongs to the user,
// or to whom the user's new files go (the administrators, for a program run as one).
bool madeByThisUser(HANDLE file)
{
    PSID owner = nullptr;
    LocalMemory security;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &security.memory) != ERROR_SUCCESS ||
        !owner)
        return false;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    const Handle tokenHandle(token);
    const auto isOwner = [&](TOKEN_INFORMATION_CLASS kind) {
        DWORD size = 0;
        GetTokenInformation(token, kind, nullptr, 0, &size);
        QByteArray info(qsizetype(size), Qt::Uninitialized);
        if (size == 0 || !GetTokenInformation(token, kind, info.data(), size, &size))
            return false;
        const PSID sid = kind == TokenUser ? reinterpret_cast<const TOKEN_USER*>(info.constData())->User.Sid
                                           : reinterpret_cast<const TOKEN_OWNER*>(info.constData())->Owner;
        return EqualSid(sid, owner) != 0;
    };
    return isOwner(TokenUser) || isOwner(TokenOwner);
}

// What clearLeftovers() clears, in `inFolder` (as folderOf() gives it).
void clearLeftoversIn(const std::wstring& inFolder)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(fileIn(inFolder, temporaryNamePattern().toStdWString()).c_str(),
                                           FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const qint64 pid = temporaryNameOwner(QString::fromWCharArray(found.cFileName));
        if (pid <= 0 || pid > MAXDWORD || DWORD(pid) == GetCurrentProcessId())
            continue;
        // A save still under way in another copy of the program keeps its file.
        if (stillRunning(DWORD(pid)))
            continue;
        // Removed through the handle it was judged by.
        const Handle file(CreateFileW(fileIn(inFolder, found.cFileName).c_str(), DELETE | READ_CONTROL, kShareAll,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file || GetFileType(file.get()) != FILE_TYPE_DISK || !madeByThisUser(file.get()))
            continue;
        FILE_DISPOSITION_INFO gone{};
        gone.DeleteFile = TRUE;
        SetFileInformationByHandle(file.get(), FileDispositionInfo, &gone, sizeof gone);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

void watchSaveSteps(SaveStepWatcher watcher)
{
    g_watcher = watcher;
}

Outcome checkReplaceable(const QString& path, InPlace inPlace)
{
    Target target;
    if (Outcome found = findTarget(path, target); !found)
        return found;
    const DWORD refused = creationRefusal(folderOf(target.path));
    if (refused == ERROR_SUCCESS)
        return Outcome::success();
    if (inPlace == InPlace::Never || !target.exists)
        return writeFailure(target.shownPath, windowsReason(refused));
    // Opened, not changed: the rewrite in place will open it the same way.
    Handle file;
    if (const DWORD error = openExisting(file, target.path, GENERIC_READ | GENERIC_WRITE); error != ERROR_SUCCESS)
        return writeFailure(target.shownPath, windowsReason(error));
    return Outcome::success();
}

Outcome replaceFile(const QString& path, QByteArrayView bytes, InPlace inPlace)
{
    Target target;
    if (Outcome found = findTarget(path, target); !found)
        return found;
    const QString& shownPath = target.shownPath;
    const std::wstring folder = folderOf(target.path);
    // What a save ended half-way left here goes now, not only at the next start: a
    // PDF's folder or a copy's is no folder the program starts in.
    clearLeftoversIn(folder);

    // From its first byte as private as the file it replaces, with the same access list
    // and the same attributes (hidden, system, to be archived), which the replace keeps
    // too; a new file is made as any new file in its folder. Not shared while it is
    // written: a name taken by anyone is never opened, another one is drawn.
    SECURITY_ATTRIBUTES security{sizeof security, target.security.memory, FALSE};
    const DWORD kept = target.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    std::wstring temporary;
    Handle file;
    DWORD refused = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        temporary = fileIn(folder, temporaryName().toStdWString());
        file.reset(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, target.security.memory ? &security : nullptr,
                               CREATE_NEW, kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
        refused = file ? ERROR_SUCCESS : GetLastError();
        if (refused != ERROR_FILE_EXISTS && refused != ERROR_ALREADY_EXISTS)
            break;
    }
    if (!file) {
        const bool folderRefuses =
            refused == ERROR_ACCESS_DENIED || refused == ERROR_WRITE_PROTECT || refused == ERROR_NETWORK_ACCESS_DENIED;
        if (inPlace == InPlace::WhenFolderRefuses && folderRefuses && target.exists)
            return rewriteInPlace(target.path, bytes, shownPath);
        return writeFailure(shownPath, windowsReason(refused));
    }
    reached(SaveStep::TemporaryCreated);

    const auto dropTemporary = [&](DWORD error) {
        file.reset();
        // Unless a failed replace took the target away (as ReplaceFileW may): then the
        // temporary file holds the only copy of the data.
        if (!target.exists || GetFileAttributesW(target.path.c_str()) != INVALID_FILE_ATTRIBUTES)
            DeleteFileW(temporary.c_str());
        return writeFailure(shownPath, windowsReason(error));
    };
    if (const DWORD error = writeAll(file.get(), bytes, 0); error != ERROR_SUCCESS)
        return dropTemporary(error);
    reached(SaveStep::TemporaryWritten);
    // On the disk before it takes the target's name: after a power cut the target is
    // the old text or the new, never a file of the new length with nothing in it.
    if (!FlushFileBuffers(file.get()))
        return dropTemporary(GetLastError());
    if (!file.close())
        return dropTemporary(GetLastError());
    reached(SaveStep::TemporaryFlushed);
    if (const DWORD error = putInPlace(temporary, target.path); error != ERROR_SUCCESS)
        return dropTemporary(error);
    reached(SaveStep::Replaced);
    return Outcome::success();
}

Outcome openForReading(const QString& path, qint64 limit, QFile& file)
{
    const QString shownPath = shown(path);
    const std::wstring native = nativePath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return readFailure(shownPath, systemReason(EISDIR));
    // Judged by what was opened, not by its name: nothing can be swapped in between. A
    // pipe or a device is refused before anything is read from it, which would wait.
    Handle opened;
    if (const DWORD error = openExisting(opened, native, GENERIC_READ); error != ERROR_SUCCESS)
        return readFailure(shownPath, windowsReason(error));
    if (GetFileType(opened.get()) != FILE_TYPE_DISK)
        return readFailure(shownPath, notOrdinaryReason());
    LARGE_INTEGER size;
    if (!GetFileSizeEx(opened.get(), &size))
        return readFailure(shownPath, windowsReason(GetLastError()));
    if (size.QuadPart > limit)
        return readFailure(shownPath, tooLargeReason(limit));
    // A rewrite in place under way ends first. The lock goes with the handle, which
    // the file closes.
    (void)lock(opened.get(), false);
    const int descriptor = _open_osfhandle(intptr_t(opened.get()), _O_RDONLY);
    if (descriptor < 0)
        return readFailure(shownPath, systemReason(errno));
    (void)opened.release();
    if (!file.open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        _close(descriptor);
        return readFailure(shownPath, file.errorString());
    }
    return Outcome::success();
}

bool sameExistingFile(const QString& a, const QString& b)
{
    // Asked for nothing but what it is: no program that holds the file keeps this out.
    const auto identify = [](const QString& path, BY_HANDLE_FILE_INFORMATION& identity) {
        const Handle file(CreateFileW(nativePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return file && GetFileInformationByHandle(file.get(), &identity);
    };
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    return identify(a, first) && identify(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

bool mayCreateFileIn(const QString& folder)
{
    return creationRefusal(nativeFolder(folder)) == ERROR_SUCCESS;
}

void clearLeftovers(const QString& folder)
{
    clearLeftoversIn(nativeFolder(folder));
}

}  // namespace data
