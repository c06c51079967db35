// The program file as Windows sees it: its manifest, version record and icons, and
// what it says on a console, into a pipe and into a file redirected by cmd.exe.

#include "icon_pictures.h"
#include "program_info.h"
#include "run_program.h"
#include "test_support.h"
#include "window_texts.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>

#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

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

// The program file's resources, read as Explorer and the loader read them, without running it.
class ProgramResources {
public:
    ProgramResources()
        : m_module(LoadLibraryExW(nativeProgram().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~ProgramResources()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;

    bool loaded() const { return m_module != nullptr; }

    QByteArray bytes(LPCWSTR type, LPCWSTR name) const
    {
        const HRSRC found = FindResourceW(m_module, name, type);
        const HGLOBAL data = found ? LoadResource(m_module, found) : nullptr;
        if (!data)
            return {};
        return QByteArray(static_cast<const char*>(LockResource(data)), qsizetype(SizeofResource(m_module, found)));
    }

    // The numbers of the resources of one type (a named one as -1).
    std::vector<int> ids(LPCWSTR type) const
    {
        std::vector<int> found;
        EnumResourceNamesW(
            m_module, type,
            [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) -> BOOL {
                reinterpret_cast<std::vector<int>*>(list)->push_back(IS_INTRESOURCE(name) ? int(ULONG_PTR(name)) : -1);
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&found));
        return found;
    }

private:
    HMODULE m_module;
};

// The sides listed in a group icon's directory (GRPICONDIR: three words, then an entry of
// 14 bytes an image, its width first, 0 standing for 256).
std::vector<int> groupSides(const QByteArray& group)
{
    std::vector<int> sides;
    if (group.size() < 6)
        return sides;
    const int count = qFromLittleEndian<quint16>(group.constData() + 4);
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= group.size(); ++i) {
        const int width = static_cast<unsigned char>(group[6 + 14 * i]);
        sides.push_back(width == 0 ? 256 : width);
    }
    return sides;
}

// Explorer, the taskbar at 125-200 %, the Start menu and Programs and Features each take the
// size they show from the program file; the second icon is the data files' (.tsl), which
// the installer names as their type's icon.
TEST(WindowsProgram, TheProgramFileHasItsIconAndItsDataFilesAtEverySizeWindowsShows)
{
    const std::wstring program = nativeProgram();
    EXPECT_EQ(ExtractIconExW(program.c_str(), -1, nullptr, nullptr, 0), 2u) << "the program's and its data files'";
    const ProgramResources resources;
    ASSERT_TRUE(resources.loaded());
    const std::vector<int> sides(std::begin(test_support::kIconSides), std::end(test_support::kIconSides));
    const struct {
        const wchar_t* group;
        QString file;
    } icons[] = {{L"IDI_ICON1", u"program.ico"_s}, {L"IDI_ICON2", u"document.ico"_s}};
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(icons[index].file.toStdString());
        EXPECT_EQ(groupSides(resources.bytes(RT_GROUP_ICON, icons[index].group)), sides);
        const QList<QImage> drawn = test_support::iconImages(test_support::asset(icons[index].file));
        ASSERT_EQ(drawn.size(), qsizetype(sides.size()));
        for (size_t i = 0; i < sides.size(); ++i) {
            const int side = sides[i];
            SCOPED_TRACE(side);
            // The image the system picks for that size, as a shell extracts it.
            HICON icon = nullptr;
            ASSERT_EQ(PrivateExtractIconsW(program.c_str(), index, side, side, &icon, nullptr, 1, 0), 1u);
            const QImage shown = QImage::fromHICON(icon).convertToFormat(QImage::Format_ARGB32);
            DestroyIcon(icon);
            EXPECT_EQ(test_support::difference(shown, drawn[qsizetype(i)]), "");
        }
    }
}

// A manifest as a map from each element's path (attribute after "@") to its values, every
// name with a short form of its namespace, since Windows ignores a setting in the wrong one.
QMap<QString, QStringList> manifestValues(const QByteArray& manifest)
{
    const QMap<QString, QString> shortNames{
        {u"urn:schemas-microsoft-com:asm.v1"_s, u"v1"_s},
        {u"urn:schemas-microsoft-com:asm.v3"_s, u"v3"_s},
        {u"urn:schemas-microsoft-com:compatibility.v1"_s, u"compat"_s},
        {u"http://schemas.microsoft.com/SMI/2005/WindowsSettings"_s, u"ws2005"_s},
        {u"http://schemas.microsoft.com/SMI/2016/WindowsSettings"_s, u"ws2016"_s},
    };
    QMap<QString, QStringList> values;
    QStringList path;
    QString text;
    QXmlStreamReader xml(manifest);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString ns = xml.namespaceUri().toString();
            path << shortNames.value(ns, u'{' + ns + u'}') + u':' + xml.name().toString();
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                values[path.join(u'/') + u'@' + attribute.name().toString()] << attribute.value().toString();
            text.clear();
            break;
        }
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!text.trimmed().isEmpty())
                values[path.join(u'/')] << text.trimmed();
            text.clear();
            path.removeLast();
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        values[u"error"_s] << xml.errorString();
    return values;
}

// The loader reads the manifest with id 1 as the process's own: without it Windows takes the
// program for one written for an older Windows, draws the system's dialogs without visual
// styles, scales the window as a bitmap until Qt sets the awareness and refuses long paths.
TEST(WindowsProgram, TheManifestAsksForWindows10And11StylesPerMonitorScaleLongPathsAndNoElevation)
{
    const ProgramResources resources;
    ASSERT_TRUE(resources.loaded());
    EXPECT_EQ(resources.ids(RT_MANIFEST), std::vector<int>{1}) << "one manifest, the process's";
    const QMap<QString, QStringList> values = manifestValues(resources.bytes(RT_MANIFEST, MAKEINTRESOURCEW(1)));
    ASSERT_FALSE(values.isEmpty());
    EXPECT_FALSE(values.contains(u"error"_s)) << values.value(u"error"_s).join(u' ').toStdString();

    const QString assembly = u"v1:assembly"_s;
    const QString controls = assembly + u"/v1:dependency/v1:dependentAssembly/v1:assemblyIdentity"_s;
    const QString settings = assembly + u"/v3:application/v3:windowsSettings"_s;
    const QString privileges =
        assembly + u"/v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel"_s;
    const struct {
        QString path;
        QStringList expected;
    } cases[] = {
        {assembly + u"@manifestVersion"_s, {u"1.0"_s}},
        {assembly + u"/v1:assemblyIdentity@version"_s, {QString::fromLatin1(program_info::kVersion) + u".0"_s}},
        {assembly + u"/v1:assemblyIdentity@processorArchitecture"_s, {u"amd64"_s}},
        // Windows 10 and 11 share one identifier, and the program runs on nothing older.
        {assembly + u"/compat:compatibility/compat:application/compat:supportedOS@Id"_s,
         {u"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"_s}},
        {controls + u"@name"_s, {u"Microsoft.Windows.Common-Controls"_s}},
        {controls + u"@version"_s, {u"6.0.0.0"_s}},
        {controls + u"@publicKeyToken"_s, {u"6595b64144ccf1df"_s}},
        {controls + u"@processorArchitecture"_s, {u"*"_s}},
        // What Qt sets at start-up, so that Qt finds it already set and keeps it.
        {settings + u"/ws2016:dpiAwareness"_s, {u"PerMonitorV2, PerMonitor"_s}},
        {settings + u"/ws2005:dpiAware"_s, {u"true/pm"_s}},
        {settings + u"/ws2016:longPathAware"_s, {u"true"_s}},
        {privileges + u"@level"_s, {u"asInvoker"_s}},
        {privileges + u"@uiAccess"_s, {u"false"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(values.value(c.path), c.expected) << c.path.toStdString();
}

// The test programs carry the same manifest, so that the tests run as the program runs; that
// the system takes it, and not only that it is well formed, shows in their own process: the
// controls with visual styles are not in the system folder, the manifest sends the process to
// their assembly.
TEST(WindowsProgram, AProgramWithTheManifestGetsTheControlsWithVisualStyles)
{
    const HMODULE controls = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(controls, nullptr);
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(controls, path.data(), DWORD(path.size())));
    FreeLibrary(controls);
    const QString loaded = QString::fromStdWString(path).toLower();
    EXPECT_TRUE(loaded.contains(u"\\winsxs\\"_s) && loaded.contains(u"microsoft.windows.common-controls_"_s) &&
                loaded.contains(u"_6.0."_s))
        << loaded.toStdString();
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
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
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
