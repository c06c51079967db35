// What is Windows' own about the program's files: drive letters and backslashes,
// the names Windows gives one file, and the user's folder under %APPDATA%.

#include "default_file.h"
#include "main_window.h"
#include "run_program.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "test_support.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <windows.h>

namespace {

using namespace Qt::Literals::StringLiterals;
using test_support::readBytes;
using test_support::writeBytes;

// The short name Windows may give a long one, as an old program would pass it.
QString shortName(const QString& path)
{
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetShortPathNameW(wide.c_str(), buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? QString::fromWCharArray(buffer, int(length)) : QString();
}

TEST(WindowsFiles, TheDataFileIsNamedWithTheDriveAndBackslashes)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ASSERT_EQ(program.path().mid(1, 2), u":/"_s) << "a path with its drive letter";
    const QString expected = QDir::toNativeSeparators(program.path()) + u"\\Tessola.ini"_s;
    for (const QString& folder :
         {program.path(), QDir::toNativeSeparators(program.path()), QDir::toNativeSeparators(program.path()) + u'\\'}) {
        SCOPED_TRACE(folder.toStdString());
        const data::DefaultDataFile place = data::locateDefaultDataFile(folder, u"C:/nessuno"_s);
        EXPECT_EQ(place.path, expected);
        EXPECT_FALSE(place.perUser);
    }

    // The root of a drive: one backslash, never two.
    for (const QString& root : {u"C:/"_s, u"C:\\"_s, u"c:"_s}) {
        SCOPED_TRACE(root.toStdString());
        EXPECT_EQ(data::locateDefaultDataFile(root, {}).path, root.left(2) + u"\\Tessola.ini"_s);
    }
}

TEST(WindowsFiles, TheUsersFolderIsTessolarioInAppData)
{
    // Qt puts the organisation's name between the two when there is one: the program has none.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(u"Tessolario"_s);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setApplicationName(name);
    ASSERT_FALSE(qEnvironmentVariable("APPDATA").isEmpty());
    EXPECT_EQ(QDir::toNativeSeparators(folder), qEnvironmentVariable("APPDATA") + u"\\Tessolario"_s);
}

class WindowsNames : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_user.isValid());
        start(test_support::giulia());  // other than the file a test loads
    }

    QTemporaryDir m_user;
};

// Windows gives one file many names: backslashes, another case, the short name.
// Chosen in the open dialog, each is the default data file itself: nothing changes.
TEST_F(WindowsNames, TheDefaultDataFileUnderAnyOfItsWindowsNamesChangesNothing)
{
    const QString native = QDir::toNativeSeparators(dataFile());
    QStringList forms{native, native.toUpper(), native.toLower()};
    // A volume may keep no short names; Wine may not find one while other
    // folders come and go beside the test's.
    if (const QString brief = shortName(dataFile()); !brief.isEmpty())
        forms << brief;
    const QByteArray before = readBytes(dataFile());
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        m_ui.shown.clear();
        m_ui.openAnswers = {form};
        m_window->cmdCarica_Click();
        EXPECT_EQ(readBytes(dataFile()), before);
        EXPECT_TRUE(m_ui.shown.empty()) << (m_ui.shown.empty() ? "" : m_ui.shown[0].text.toStdString());
    }
}

// Nor is the data file, under any of those names, ever replaced by a PDF: Windows'
// own identity of the file (the volume and the file's index) tells it.
TEST_F(WindowsNames, APdfUnderAnyWindowsNameOfTheDataFileIsRefused)
{
    const QString native = QDir::toNativeSeparators(dataFile());
    QStringList forms{native.toUpper(), native.toLower()};
    if (const QString brief = shortName(dataFile()); !brief.isEmpty())
        forms << brief;
    const QByteArray before = readBytes(dataFile());
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        const test_support::Ran ran = test_support::runProgram({u"--pdf"_s, form, dataFile()});
        EXPECT_EQ(ran.status, 1);
        const QString named = QDir::toNativeSeparators(QFileInfo(form).absoluteFilePath());
        EXPECT_EQ(ran.err.toStdString(),
                  (u"Impossibile scrivere il file:\n"_s + named + u"\nè il file dei dati\n"_s).toStdString());
        EXPECT_EQ(readBytes(dataFile()), before);
    }
}

// A file chosen by a backslash path is loaded and named the Windows way.
TEST_F(WindowsNames, AFileChosenWithBackslashesIsLoadedAndNamedWithThem)
{
    const QString chosen = m_user.filePath(u"Copia di Mario.tsl"_s);
    ASSERT_TRUE(writeBytes(chosen, readBytes(test_support::fixture(u"mario_rossi.tsl"_s))));
    m_ui.openAnswers = {QDir::toNativeSeparators(chosen)};
    m_window->cmdCarica_Click();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].text, u"Il file "_s + QDir::toNativeSeparators(chosen) + u" è stato caricato!"_s);
    EXPECT_EQ(readBytes(dataFile()), readBytes(chosen)) << "copied byte for byte";
}

}  // namespace
