#include "terminal.h"

#include <QByteArray>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <shellapi.h>
#else
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace command_line::terminal {

#if defined(Q_OS_WIN)

namespace {

// A window program started from cmd.exe or PowerShell has no console of its own:
// it speaks to the console of the program that started it, when there is one.
HANDLE parentConsole()
{
    static const HANDLE console = [] {
        if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
            return INVALID_HANDLE_VALUE;  // ERROR_ACCESS_DENIED: attached already
        return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    }();
    return console;
}

bool usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

bool writeUnits(HANDLE console, const QString& text)
{
    const auto* units = reinterpret_cast<const wchar_t*>(text.utf16());
    qsizetype done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        if (!WriteConsoleW(console, units + done, DWORD(text.size() - done), &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

bool writeBytes(HANDLE handle, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.constData() + done, DWORD(bytes.size() - done), &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

void write(Stream stream, const QString& text)
{
    if (text.isEmpty())
        return;
    // The line ends of Windows, on the console and in a text file alike.
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const HANDLE console = parentConsole();
    const HANDLE handle = GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    // The console takes UTF-16 as it is, whatever its code page: "©" and "à" stay.
    if (usable(handle) && isConsole(handle) && writeUnits(handle, lines))
        return;
    // Redirected into a file or a pipe: UTF-8. A handle of a console this program
    // is not attached to refuses the bytes, and the text goes to the console after all.
    if (usable(handle) && !isConsole(handle) && writeBytes(handle, lines.toUtf8()))
        return;
    if (usable(console))
        (void)writeUnits(console, lines);  // started from the desktop, there is nobody to tell
}

bool someoneReads(Stream stream)
{
    const HANDLE handle = GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (usable(handle) &&
        (isConsole(handle) || GetFileType(handle) == FILE_TYPE_DISK || GetFileType(handle) == FILE_TYPE_PIPE))
        return true;
    // Started from cmd.exe or PowerShell without a redirection: their console.
    return usable(parentConsole());
}

QStringList arguments()
{
    QStringList words;
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            words << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
    }
    return words;
}

#else

void write(Stream stream, const QString& text)
{
    if (text.isEmpty())
        return;
    std::FILE* file = stream == Stream::Output ? stdout : stderr;
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
    std::fflush(file);
}

bool someoneReads(Stream stream)
{
    // A terminal, a pipe or a file: a person, a program or a log. A socket (the
    // journal a desktop session gives the programs it starts), /dev/null or no
    // stream at all: nobody.
    const int descriptor = stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return false;
    return ::isatty(descriptor) || S_ISFIFO(status.st_mode) || S_ISREG(status.st_mode);
}

#endif

}  // namespace command_line::terminal
