// The window when the program is installed for every user: its folder cannot be
// written by an ordinary user, so the default data file lives in the user's own
// data folder, the machine's copy beside the program is read only as starting
// data, and Salva and Carica work on the user's file. Each run is an ordinary user
// in a child process (root writes anywhere, so a read-only folder means nothing to it).

#include "data_file.h"
#include "faults_child.h"
#include "main_window.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "test_support.h"
#include "windows1252.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

using test_support::entries;
using test_support::fileOf;
using test_support::readBytes;
using test_support::writeBytes;
using namespace Qt::Literals::StringLiterals;

constexpr auto kReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
constexpr auto kOpenFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kReadOnlyFile = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

const data::PersonalData kMachine = test_support::marioRossi();  // left beside the program
const data::PersonalData kTyped = test_support::annaBianchi();
const data::PersonalData kChosen = test_support::giulia();

// A child's account of its run: each step's name, then what the user saw in it.
class Steps {
public:
    explicit Steps(const QStringList& report) : m_report(report) {}

    // The messages of `step` ("welcome", "save", ...), in order.
    QStringList messages(const QString& step) const
    {
        QStringList texts;
        bool in = false;
        for (const QString& entry : m_report) {
            if (entry.startsWith(u"step:"_s))
                in = entry.mid(5) == step;
            else if (in && entry.startsWith(u"msg:"_s))
                texts << entry.mid(4);
        }
        return texts;
    }
    QString value(const QString& key) const
    {
        for (const QString& entry : m_report) {
            if (entry.startsWith(key + u'='))
                return entry.mid(key.size() + 1);
        }
        return {};
    }

private:
    QStringList m_report;
};

class UserData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid());
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_files.isValid());
        ASSERT_TRUE(writeBytes(chosenFile(), fileOf(kChosen)));
    }
    void TearDown() override { QFile::setPermissions(m_program.path(), kOpenFolder); }

    QString besideProgram() const { return m_program.filePath(u"Tessola.ini"_s); }
    QString userFolder() const { return m_home.filePath(u"share/Tessolario"_s); }
    // Salva, Carica, and Carica again at a new start after the documents folder went,
    // as an ordinary user: where each dialog opened; then what is beside the program.
    void dialogsOfAnOrdinaryUser(const QStringList& besideTheProgram);
    QString userFile() const { return userFolder() + u"/Tessola.ini"_s; }
    QString chosenFile() const { return m_files.filePath(u"caricati.tsl"_s); }
    QString savedFile() const { return m_files.filePath(u"copia.tsl"_s); }

    // As an ordinary user whose data folder is in m_home: start, type kTyped, Salva
    // under savedFile(), start again, Carica chosenFile(), start again.
    std::optional<Steps> runTheDay()
    {
        const faults::ChildOutcome outcome =
            faults::runInChild({std::nullopt, {m_program.path(), m_home.path(), m_files.path()}}, [&] {
                qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"share"_s)));
                QCoreApplication::setApplicationName(u"Tessolario"_s);
                QStringList report;
                ScriptedUserInterface ui;
                std::unique_ptr<app::MainWindow> window;
                const auto step = [&](const QString& name, const std::function<void()>& what) {
                    report << u"step:"_s + name;
                    ui.shown.clear();
                    what();
                    for (const auto& shown : ui.shown)
                        report << u"msg:"_s + shown.text;
                };
                const auto start = [&] {
                    window = std::make_unique<app::MainWindow>(ui, m_program.path());
                    window->form_load();
                };
                const auto shows = [&](const QString& key) {
                    report << key + u'=' + QString::fromLatin1(fileOf(window->currentData()).toBase64());
                };

                step(u"start"_s, start);
                report << u"FileDefault="_s + window->FileDefault();
                report << u"userFileAfterStart="_s + QString::number(int(QFileInfo::exists(userFile())));
                shows(u"startShows"_s);
                step(u"save"_s, [&] {
                    window->showData(kTyped);
                    ui.saveAnswers = {savedFile()};
                    window->cmdSalva_Click();
                });
                step(u"second start"_s, start);
                shows(u"secondStartShows"_s);
                step(u"load"_s, [&] {
                    ui.openAnswers = {chosenFile()};
                    window->cmdCarica_Click();
                });
                step(u"third start"_s, start);
                shows(u"thirdStartShows"_s);
                return report;
            });
        if (!outcome.skipped.isEmpty()) {
            m_skipped = outcome.skipped;
            return std::nullopt;
        }
        EXPECT_TRUE(outcome.finished) << outcome.ended.toStdString();
        return Steps(outcome.report);
    }

    static QByteArray shown(const Steps& steps, const QString& key)
    {
        return QByteArray::fromBase64(steps.value(key).toLatin1());
    }

    QTemporaryDir m_program;
    QTemporaryDir m_home;
    QTemporaryDir m_files;
    QString m_skipped;
};

const QString kWelcome = u"Grazie per aver scelto questo programma!!!"_s;

QString saved(const QString& path)
{
    return u"Il file "_s + path + u" è stato salvato!"_s;
}

QString loaded(const QString& path)
{
    return u"Il file "_s + path + u" è stato caricato!"_s;
}

TEST_F(UserData, ReadOnlyProgramFolderWithoutADataFileKeepsTheUsersOwn)
{
    ASSERT_TRUE(QFile::setPermissions(m_program.path(), kReadOnlyFolder));
    const auto steps = runTheDay();
    if (!steps)
        GTEST_SKIP() << m_skipped.toStdString();

    EXPECT_EQ(steps->value(u"FileDefault"_s), QDir::toNativeSeparators(userFile()));
    const QStringList welcome = steps->messages(u"start"_s);
    ASSERT_EQ(welcome.size(), 1);
    EXPECT_TRUE(welcome[0].startsWith(kWelcome));
    EXPECT_EQ(steps->value(u"userFileAfterStart"_s), u"0"_s) << "the folder is made, the file only by a save";
    EXPECT_TRUE(QFileInfo(userFolder()).isDir());

    EXPECT_EQ(steps->messages(u"save"_s), QStringList{saved(savedFile())});
    EXPECT_EQ(readBytes(savedFile()), fileOf(kTyped));
    EXPECT_TRUE(steps->messages(u"second start"_s).isEmpty()) << "no welcome once the user has a file";
    EXPECT_EQ(shown(*steps, u"secondStartShows"_s), fileOf(kTyped));

    EXPECT_EQ(steps->messages(u"load"_s), QStringList{loaded(chosenFile())});
    EXPECT_TRUE(steps->messages(u"third start"_s).isEmpty());
    EXPECT_EQ(shown(*steps, u"thirdStartShows"_s), fileOf(kChosen));
    EXPECT_EQ(readBytes(userFile()), fileOf(kChosen));

    EXPECT_EQ(entries(m_program.path()), QStringList()) << "nothing written beside the program";
    EXPECT_EQ(entries(userFolder()), QStringList{u"Tessola.ini"_s}) << "nothing else left in the user's folder";
}

TEST_F(UserData, DataFileLeftBesideTheProgramIsTheStartingDataUntilTheFirstSave)
{
    // A read-only copy in a read-only folder, as an installation for every user leaves it;
    // and a read-only copy in a folder that could be written, which is not the user's to change either.
    for (const bool folderWritable : {false, true}) {
        SCOPED_TRACE(folderWritable ? "writable folder" : "read-only folder");
        QFile::setPermissions(m_program.path(), kOpenFolder);
        QFile::remove(besideProgram());
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
        QFile::remove(savedFile());
        ASSERT_TRUE(writeBytes(besideProgram(), fileOf(kMachine)));
        ASSERT_TRUE(QFile::setPermissions(besideProgram(), kReadOnlyFile));
        if (!folderWritable) {
            ASSERT_TRUE(QFile::setPermissions(m_program.path(), kReadOnlyFolder));
        }

        const auto steps = runTheDay();
        if (!steps)
            GTEST_SKIP() << m_skipped.toStdString();

        EXPECT_EQ(steps->value(u"FileDefault"_s), QDir::toNativeSeparators(userFile()));
        EXPECT_TRUE(steps->messages(u"start"_s).isEmpty()) << "no welcome: the machine ships data";
        EXPECT_EQ(shown(*steps, u"startShows"_s), fileOf(kMachine));
        EXPECT_EQ(steps->value(u"userFileAfterStart"_s), u"0"_s);

        EXPECT_EQ(steps->messages(u"save"_s), QStringList{saved(savedFile())});
        EXPECT_EQ(shown(*steps, u"secondStartShows"_s), fileOf(kTyped)) << "the user's file wins from then on";
        EXPECT_EQ(steps->messages(u"load"_s), QStringList{loaded(chosenFile())});
        EXPECT_EQ(shown(*steps, u"thirdStartShows"_s), fileOf(kChosen));
        EXPECT_EQ(readBytes(userFile()), fileOf(kChosen));

        EXPECT_EQ(readBytes(besideProgram()), fileOf(kMachine)) << "the machine's copy is never written";
        EXPECT_EQ(entries(m_program.path()), QStringList{u"Tessola.ini"_s});
    }
}

TEST_F(UserData, WritableProgramFolderKeepsTheFileBesideTheProgram)
{
    const auto steps = runTheDay();
    if (!steps)
        GTEST_SKIP() << m_skipped.toStdString();

    EXPECT_EQ(steps->value(u"FileDefault"_s), QDir::toNativeSeparators(besideProgram()));
    EXPECT_EQ(steps->messages(u"start"_s).size(), 1);
    EXPECT_EQ(steps->messages(u"save"_s), QStringList{saved(savedFile())});
    EXPECT_EQ(steps->messages(u"load"_s), QStringList{loaded(chosenFile())});
    EXPECT_EQ(readBytes(besideProgram()), fileOf(kChosen));
    EXPECT_FALSE(QFileInfo::exists(m_home.filePath(u"share"_s))) << "the user's data folder is not touched";
}

TEST_F(UserData, AnInstalledCopyOpensItsDialogsInTheUsersDocumentsThenWhereTheUserWasLast)
{
    // Installed for every user, or shared read-only with a data file each user may
    // write (rewritten in place): either way no file of the user's goes beside it.
    for (const bool sharedDataFile : {false, true}) {
        SCOPED_TRACE(sharedDataFile ? "a data file anyone may write beside the program" : "installed");
        QFile::setPermissions(m_program.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(m_program.path()).removeRecursively();
        QDir().mkpath(m_program.path());
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
        QFile::remove(savedFile());
        if (sharedDataFile) {
            ASSERT_TRUE(writeBytes(besideProgram(), fileOf(kMachine)));
            ASSERT_TRUE(QFile::setPermissions(besideProgram(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                   QFileDevice::ReadOther | QFileDevice::WriteOther));
        }
        dialogsOfAnOrdinaryUser(sharedDataFile ? QStringList{u"Tessola.ini"_s} : QStringList());
        if (HasFailure() || IsSkipped())
            return;
    }
}

void UserData::dialogsOfAnOrdinaryUser(const QStringList& besideTheProgram)
{
    ASSERT_TRUE(QFile::setPermissions(m_program.path(), kReadOnlyFolder));
    const QString documents = m_home.filePath(u"Documenti"_s);
    ASSERT_TRUE(QDir().mkpath(documents));
    // The user's documents folder, named as the desktop names it.
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(u"config"_s)));
    ASSERT_TRUE(writeBytes(m_home.filePath(u"config/user-dirs.dirs"_s), "XDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n"));

    // As the ordinary user whose home is m_home: Salva, Carica, then a new start
    // after the documents folder went away.
    const faults::ChildOutcome outcome =
        faults::runInChild({std::nullopt, {m_program.path(), m_home.path(), m_files.path()}}, [&] {
            qputenv("HOME", QFile::encodeName(m_home.path()));
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
            qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"share"_s)));
            QCoreApplication::setApplicationName(u"Tessolario"_s);
            ScriptedUserInterface ui;
            QStringList report;
            {
                app::MainWindow window(ui, m_program.path());
                window.form_load();
                ui.saveAnswers = {savedFile()};
                window.cmdSalva_Click();
                ui.openAnswers = {std::nullopt};
                window.cmdCarica_Click();
            }
            QDir(documents).removeRecursively();
            {
                app::MainWindow window(ui, m_program.path());
                window.form_load();
                ui.openAnswers = {std::nullopt};
                window.cmdCarica_Click();
            }
            for (const auto& request : ui.saveRequests)
                report << u"save|"_s + request.folder + u'|' + request.fileName;
            for (const auto& request : ui.openRequests)
                report << u"open|"_s + request.folder + u'|' + request.fileName;
            return report;
        });
    if (!outcome.skipped.isEmpty())
        GTEST_SKIP() << outcome.skipped.toStdString();
    ASSERT_TRUE(outcome.finished) << outcome.ended.toStdString();
    const QString saved = QDir::toNativeSeparators(savedFile());
    EXPECT_EQ(outcome.report, (QStringList{
                                  u"save|"_s + documents + u'|',          // the first dialog: the documents
                                  u"open|"_s + documents + u'|' + saved,  // then the name, in its folder
                                  u"open|"_s + m_home.path() + u'|',      // no documents folder: home
                              }));
    EXPECT_EQ(entries(m_program.path()), besideTheProgram) << "nothing new beside the program";
}

}  // namespace
