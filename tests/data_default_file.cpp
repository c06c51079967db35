// Where the default data file lives, decided for an ordinary user (root may write
// anywhere, so each case runs in a child that has given its rights away): beside
// the program when the user can keep it there, in the user's own data folder when
// the program is installed for every user.

#include "default_file.h"
#include "faults_child.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

// The execute bit stays so that files inside can still be opened by path. Without the write bit,
// entries can be neither created nor removed.
constexpr auto kReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
constexpr auto kOpenFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kReadOnlyFile = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

enum class Entry { None, Writable, ReadOnly };

// The first three settings lay out the disk before the call and the last two say what the decision
// must be. Where to save and what to read at start-up are checked apart because they can differ:
// with a read-only file beside the program and none of the user's, saves go to the user's folder
// while start-up still reads the program's file.
struct Case {
    const char* what;
    bool folderWritable;
    Entry besideProgram;  // Tessola.ini in the program's folder
    bool userHasFile;     // Tessola.ini in the user's data folder already
    bool expectPerUser;
    const char* expectStartUp;  // "program", "user" or "" (the welcome)
};

const Case kCases[] = {
    {"unpacked into a folder of the user's, first start", true, Entry::None, false, false, ""},
    {"unpacked into a folder of the user's, later starts", true, Entry::Writable, false, false, "program"},
    {"writable file in a read-only folder, rewritten in place", false, Entry::Writable, false, false, "program"},
    {"installed for every user, no starting data", false, Entry::None, false, true, ""},
    {"installed for every user, the machine's starting data", false, Entry::ReadOnly, false, true, "program"},
    {"installed for every user, after the first save", false, Entry::ReadOnly, true, true, "user"},
    {"installed, no starting data, after the first save", false, Entry::None, true, true, "user"},
    {"read-only file in a writable folder", true, Entry::ReadOnly, false, true, "program"},
    {"a user's file is not read while the program's folder keeps one", true, Entry::Writable, true, false, "program"},
};

class DefaultFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid());
        ASSERT_TRUE(m_home.isValid());
    }
    // Runs before the members are destroyed, even after a failed assertion, so QTemporaryDir can
    // delete the contents of a folder that a case left read-only.
    void TearDown() override { QFile::setPermissions(m_program.path(), kOpenFolder); }

    // Only builds the path. The folder must not exist until a test makes it, since its absence is
    // itself checked.
    QString userFolder() const { return m_home.filePath(u"share/Tessolario"_s); }

    QTemporaryDir m_program;
    QTemporaryDir m_home;
};

TEST_F(DefaultFile, BesideTheProgramWhenTheUserCanKeepItThereOtherwiseInTheUsersFolder)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const QString beside = m_program.filePath(u"Tessola.ini"_s);
        const QString own = userFolder() + u"/Tessola.ini"_s;
        // The previous case may have left the folder read-only, and removing a file needs write
        // access to its folder, so this comes first. The results here are ignored because the file
        // may not exist.
        QFile::setPermissions(m_program.path(), kOpenFolder);
        QFile::setPermissions(beside, kOpenFolder);
        QFile::remove(beside);
        // Clearing the whole home keeps a user's file from one case out of the next.
        QDir(m_home.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_home.path()));
        if (c.besideProgram != Entry::None) {
            ASSERT_TRUE(test_support::writeBytes(beside, "Amministratore\r\n"));
            if (c.besideProgram == Entry::ReadOnly) {
                // Rights are taken away only after the bytes are written, as an ordinary user
                // could not write them afterwards.
                ASSERT_TRUE(QFile::setPermissions(beside, kReadOnlyFile));
            }
        }
        if (c.userHasFile) {
            ASSERT_TRUE(QDir().mkpath(userFolder()));
            ASSERT_TRUE(test_support::writeBytes(own, "Utente\r\n"));
        }
        // Closed last, once the file beside the program is in place.
        if (!c.folderWritable) {
            ASSERT_TRUE(QFile::setPermissions(m_program.path(), kReadOnlyFolder));
        }

        // The child hands back only strings, so their order here is what the indexes 0, 1 and 2
        // below rely on. The flag travels as "0" or "1".
        const faults::ChildOutcome outcome = faults::runInChild({std::nullopt, {m_program.path(), m_home.path()}}, [&] {
            const data::DefaultDataFile place = data::locateDefaultDataFile(m_program.path(), userFolder());
            return QStringList{place.path, place.startUpFile, QString::number(int(place.perUser))};
        });
        // A skip leaves the whole test, so the remaining cases do not run either.
        if (!outcome.skipped.isEmpty())
            GTEST_SKIP() << outcome.skipped.toStdString();
        ASSERT_TRUE(outcome.finished) << outcome.ended.toStdString();
        const QString path = outcome.report.value(0);
        const QString startUp = outcome.report.value(1);

        EXPECT_EQ(outcome.report.value(2), QString::number(int(c.expectPerUser)));
        EXPECT_EQ(path, QDir::toNativeSeparators(c.expectPerUser ? own : beside));
        // An empty expectation becomes a null QString, which compares equal to any empty one.
        const QString expectStartUp = QLatin1String(c.expectStartUp) == "program" ? QDir::toNativeSeparators(beside)
                                      : QLatin1String(c.expectStartUp) == "user"  ? QDir::toNativeSeparators(own)
                                                                                  : QString();
        EXPECT_EQ(startUp, expectStartUp);
        // Deciding writes nothing: no probe left beside the program, no folder made for the user.
        EXPECT_EQ(test_support::entries(m_program.path()),
                  c.besideProgram == Entry::None ? QStringList() : QStringList{u"Tessola.ini"_s});
        // Only the set-up above may have made this folder, so it exists exactly when the case put
        // a file in it.
        EXPECT_EQ(QFileInfo::exists(userFolder()), c.userHasFile);
    }
}

TEST_F(DefaultFile, NoUserFolderKeepsTheFileBesideTheProgram)
{
    // The trailing slash must not show up doubled in the resulting path.
    const data::DefaultDataFile place = data::locateDefaultDataFile(m_program.path() + u'/', {});
    EXPECT_EQ(place.path, QDir::toNativeSeparators(m_program.filePath(u"Tessola.ini"_s)));
    EXPECT_FALSE(place.perUser);
    EXPECT_TRUE(place.startUpFile.isEmpty());
}

TEST_F(DefaultFile, TheUsersFolderIsMadeWithTheFoldersAboveIt)
{
    const QString file = userFolder() + u"/Tessola.ini"_s;
    // Takes the path of the file, not of the folder. In a fresh home neither "share" nor the
    // folder under it exists, so both levels have to be made.
    EXPECT_TRUE(data::makeFolderFor(file));
    EXPECT_TRUE(QFileInfo(userFolder()).isDir());
    EXPECT_TRUE(data::makeFolderFor(file)) << "a folder that is there already";

    // A file where a folder should be.
    const QString blocked = m_home.filePath(u"bloccato"_s);
    ASSERT_TRUE(test_support::writeBytes(blocked, "x"));
    // A regular file in the middle of the path stops even root, so no child process is needed for
    // this failure.
    const data::Outcome made = data::makeFolderFor(blocked + u"/Tessolario/Tessola.ini"_s);
    EXPECT_FALSE(made);
    EXPECT_TRUE(made.message.contains(QDir::toNativeSeparators(blocked))) << made.message.toStdString();
}

}  // namespace
