// The program file as Windows sees it: its version record and icon, and what it
// says on a console, into a pipe and into a file redirected by cmd.exe.

#include "program_info.h"
#include "run_program.h"
#include "test_support.h"
#include "window_texts.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <windows.h>

#include <string>

namespace {

using namespace Qt::Literals::StringLiterals;
using test_support::kProgram;

std::wstring nativeProgram()
{
    return QDir::toNativeSeparators(kProgram).toStdWString();
}

QString versionValue(const QByteArray& record, const QString& name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = (u"\\StringFileInfo\\041004B0\\"_s + name).toStdWString();
    if (!VerQueryValueW(record.constData(), key.c_str(), &value, &length) || length == 0)
        return {};
    return QString::fromWCharArray(static_cast<const wchar_t*>(value), int(length) - 1);
}

// The version record is the one the program reads its credit and release from.
TEST(WindowsProgram, TheFilePropertiesAreTheProgramsOwnVersionRecord)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(nativeProgram().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    QByteArray record(qsizetype(size), '\0');
    ASSERT_TRUE(GetFileVersionInfoW(nativeProgram().c_str(), 0, size, record.data()));

    EXPECT_EQ(versionValue(record, u"ProductName"_s), app::texts::programTitle());
    EXPECT_EQ(versionValue(record, u"ProductVersion"_s), u"1.0.0"_s);
    EXPECT_EQ(versionValue(record, u"FileVersion"_s), QString::fromLatin1(program_info::kVersion));
    EXPECT_EQ(versionValue(record, u"Comments"_s), QString::fromUtf8(program_info::kAuthorCredit));
    EXPECT_EQ(versionValue(record, u"LegalCopyright"_s), u"© 2026 Tessolario"_s);

    void* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(record.constData(), L"\\", &fixed, &length));
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    EXPECT_EQ(HIWORD(info->dwFileVersionMS), DWORD(program_info::kMajor));
    EXPECT_EQ(LOWORD(info->dwFileVersionMS), DWORD(program_info::kMinor));
    EXPECT_EQ(HIWORD(info->dwFileVersionLS), DWORD(program_info::kRevision));
}

TEST(WindowsProgram, TheProgramFileHasTheWindowsIcon)
{
    EXPECT_EQ(ExtractIconExW(nativeProgram().c_str(), -1, nullptr, nullptr, 0), 1u) << "one icon";
    HICON large = nullptr;
    ASSERT_EQ(ExtractIconExW(nativeProgram().c_str(), 0, &large, nullptr, 1), 1u);
    ICONINFO icon{};
    ASSERT_TRUE(GetIconInfo(large, &icon));
    BITMAP colour{};
    ASSERT_TRUE(GetObjectW(icon.hbmColor, sizeof colour, &colour));
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    DeleteObject(icon.hbmColor);
    DeleteObject(icon.hbmMask);
    DestroyIcon(large);
}

const QString kVersionText = u"Tessolario 1.0.0\r\nby Tessolario Lab\r\n© 2026 Tessolario\r\n"_s;

// A pipe and a file get UTF-8 with Windows' line ends: "©" is two bytes, not a
// character of the system's 8-bit code page.
TEST(WindowsProgram, APipeAndARedirectedFileGetUtf8WithCrLf)
{
    // run() leaves the line ends as they come (runProgram() would read them as "\n").
    const test_support::Ran piped = test_support::run(kProgram, {u"--version"_s});
    ASSERT_EQ(piped.end, test_support::Ran::End::Exited);
    EXPECT_EQ(piped.out, kVersionText);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir::toNativeSeparators(dir.filePath(u"versione.txt"_s));
    QProcess shell;
    // cmd.exe's own redirection, as a user types it: a command line of cmd.exe's
    // quoting, which no list of arguments makes.
    shell.setNativeArguments(u"/c \"\"%1\" --version > \"%2\" 2>&1\""_s.arg(QDir::toNativeSeparators(kProgram), file));
    shell.start(u"cmd.exe"_s, {});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(test_support::readBytes(file), kVersionText.toUtf8());
}

// Read back what a console shows, character by character.
QString consoleText(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info))
        return {};
    QString text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring line(size_t(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console, line.data(), DWORD(line.size()), COORD{0, row}, &read);
        text += QString::fromStdWString(line.substr(0, read)).trimmed() + u'\n';
    }
    return text;
}

// Started from a console, as from cmd.exe or PowerShell, the window program
// writes into that console: every character right, whatever its code page.
TEST(WindowsProgram, AConsoleShowsEveryCharacter)
{
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    SetConsoleOutputCP(850);  // the code page of an Italian console, which has no "©" at 0xA9
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);

    // No standard handles of its own: a program started from a console window.
    std::wstring command = L"\"" + nativeProgram() + L"\" --version";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(GetConsoleScreenBufferInfo(console, &info)) << "under Wine a console needs a display";
    const QString shown = consoleText(console);
    CloseHandle(console);
    FreeConsole();

    EXPECT_EQ(status, 0u);
    EXPECT_TRUE(shown.contains(u"Tessolario 1.0.0\nby Tessolario Lab\n© 2026 Tessolario\n"_s)) << shown.toStdString();
}

}  // namespace
