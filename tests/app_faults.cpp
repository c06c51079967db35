// The load and save commands of the window when the disk lets them down: a disk
// that stops letting files grow in the middle of a write, a program folder or a
// target that may not be written, a file that vanishes while its dialog is open;
// and files no sound user would choose, loaded and saved again through the window. After each, every file that was whole
// before is whole and unchanged, nothing half-written is left, and the user was
// told what failed.

#include "data_file.h"
#include "faults_child.h"
#include "faults_ui.h"
#include "main_window.h"
#include "sample_data.h"
#include "system_reason.h"
#include "test_support.h"
#include "windows1252.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <map>
#include <memory>

namespace {

using test_support::annaBianchi;
using test_support::fileOf;
using test_support::native;
using test_support::readBytes;
using test_support::writeBytes;

const QString kTitle = QStringLiteral("Tessolario");

// What the default data file holds when a test starts.
const auto oldData = test_support::giulia;

// More than one block of the writer: a limit of a few kilobytes hits in the middle.
data::PersonalData annaWithLongLayoutTexts()
{
    data::PersonalData values = annaBianchi();
    values.righe += QString(32000, u'5');
    values.colonne += QString(32000, u'1');
    return values;
}

// Every entry under a folder with its bytes (a folder as "<folder>"): two snapshots
// are equal when nothing was changed, lost or left behind.
using Snapshot = std::map<QString, QByteArray>;

Snapshot snapshot(const QString& folder)
{
    Snapshot entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        entries[name] = it.fileInfo().isDir() ? QByteArray("<folder>") : readBytes(path);
    }
    return entries;
}

// What a command left in the window and showed the user.
struct Seen {
    std::vector<ScriptedUserInterface::Shown> shown;
    std::size_t openDialogs = 0;
    std::size_t saveDialogs = 0;
    data::PersonalData window;
};

// A child hands back texts: the record of a run, written and read in one order.
QStringList record(const ScriptedUserInterface& ui, const app::MainWindow& window)
{
    QStringList texts{QString::number(ui.openRequests.size()), QString::number(ui.saveRequests.size()),
                      QString::number(ui.shown.size())};
    for (const auto& shown : ui.shown)
        texts << shown.title << QString::number(int(shown.question)) << shown.text;
    const data::PersonalData values = window.currentData();
    for (const QString& field : values.campi)
        texts << field;
    return texts << values.righe << values.colonne;
}

Seen seenIn(const QStringList& texts)
{
    Seen seen;
    qsizetype at = 0;
    const auto next = [&] { return texts.value(at++); };
    seen.openDialogs = next().toULong();
    seen.saveDialogs = next().toULong();
    const int count = next().toInt();
    for (int i = 0; i < count; ++i) {
        ScriptedUserInterface::Shown shown;
        shown.title = next();
        shown.question = next() == QLatin1String("1");
        shown.text = next();
        seen.shown.push_back(shown);
    }
    for (QString& field : seen.window.campi)
        field = next();
    seen.window.righe = next();
    seen.window.colonne = next();
    return seen;
}

// The user was told, in one message box titled "Tessolario", that the write or read
// of `path` failed, and why; there was no confirmation.
void expectToldOnce(const Seen& seen, const QString& failed, const QString& path, const QString& reason = {})
{
    std::vector<ScriptedUserInterface::Shown> messages;
    for (const auto& shown : seen.shown) {
        if (!shown.question)
            messages.push_back(shown);
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, kTitle);
    const QString text = messages[0].text;
    EXPECT_TRUE(text.startsWith(failed + u'\r' + native(path) + u'\r')) << text.toStdString();
    if (!reason.isEmpty())
        EXPECT_TRUE(text.endsWith(u'\r' + reason)) << text.toStdString();
    else
        EXPECT_GT(text.size(), failed.size() + native(path).size() + 2) << "the system's reason follows";
    EXPECT_FALSE(text.contains(QStringLiteral("è stato"))) << "no confirmation";
}

const QString kCannotWrite = QStringLiteral("Impossibile scrivere il file:");
const QString kCannotRead = QStringLiteral("Impossibile leggere il file:");

class AppFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid());
        ASSERT_TRUE(m_user.isValid());
        ASSERT_TRUE(writeBytes(dataFile(), fileOf(oldData())));
    }

    // Folders made read-only by a test are opened again, so they can be removed.
    void TearDown() override
    {
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        for (const QString& root : {m_program.path(), m_user.path()}) {
            QFile::setPermissions(root, open);
            QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                QFile::setPermissions(it.next(), open);
        }
    }

    QString dataFile() const { return m_program.filePath(QStringLiteral("Tessola.ini")); }
    QString userFile(const QString& name) const { return m_user.filePath(name); }

    // The window started on the default data file, its start-up messages forgotten.
    app::MainWindow& start()
    {
        m_window = std::make_unique<app::MainWindow>(m_ui, m_program.path());
        m_window->form_load();
        m_ui.script.shown.clear();
        return *m_window;
    }

    Seen seen() const
    {
        return {m_ui.script.shown, m_ui.script.openRequests.size(), m_ui.script.saveRequests.size(),
                m_window->currentData()};
    }

    // Runs `command` on a freshly started window in a child process set up by `how`,
    // and tells what the child saw; nothing when the fault cannot be made here.
    std::optional<Seen> inChild(const faults::Child& how, const std::function<void(app::MainWindow&)>& command)
    {
        const faults::ChildOutcome outcome = faults::runInChild(how, [&] {
            app::MainWindow& window = start();
            command(window);
            return record(m_ui.script, window);
        });
        if (!outcome.skipped.isEmpty()) {
            m_skipped = outcome.skipped;
            return std::nullopt;
        }
        EXPECT_TRUE(outcome.finished) << outcome.ended.toStdString();
        return seenIn(outcome.report);
    }

    // The ordinary user of a child owns both folders; root gives its rights away.
    faults::Child asOrdinaryUser() const { return {std::nullopt, {m_program.path(), m_user.path()}}; }

    QTemporaryDir m_program;
    QTemporaryDir m_user;
    FaultyUserInterface m_ui;
    std::unique_ptr<app::MainWindow> m_window;
    QString m_skipped;
};

#define SKIP_UNLESS(seen)                                                                                              \
    if (!(seen))                                                                                                       \
    GTEST_SKIP() << m_skipped.toStdString()

const QString kFileTooLarge = data::systemReason(EFBIG);

// --- The disk refuses to let a file grow --------------------------------------------

TEST_F(AppFaults, DiskFullWhileTheSaveStoresTheWindowKeepsTheOldDefaultDataFile)
{
    // Refused when the last bytes go out, and refused in the middle of the first block.
    for (const data::PersonalData& values : {annaBianchi(), annaWithLongLayoutTexts()}) {
        SCOPED_TRACE(values.righe.size());
        m_ui = FaultyUserInterface();
        const Snapshot program = snapshot(m_program.path());

        const auto seen = inChild({40, {}}, [&](app::MainWindow& window) {
            window.showData(values);
            window.cmdSalva_Click();
        });
        SKIP_UNLESS(seen);

        expectToldOnce(*seen, kCannotWrite, dataFile(), kFileTooLarge);
        EXPECT_EQ(seen->saveDialogs, 0u) << "a copy of a default data file that does not hold the window";
        EXPECT_EQ(seen->window, values);
        EXPECT_EQ(snapshot(m_program.path()), program);
        EXPECT_EQ(readBytes(dataFile()), fileOf(oldData()));
    }
}

TEST_F(AppFaults, DiskFullInTheMiddleOfTheSaveCopyKeepsTheOldTarget)
{
    const QString existing = userFile(QStringLiteral("biglietti.tsl"));
    const QString fresh = userFile(QStringLiteral("nuovo.tsl"));
    const QByteArray before = "vecchi biglietti\r\n";
    ASSERT_TRUE(writeBytes(existing, before));

    for (const QString& target : {existing, fresh}) {
        SCOPED_TRACE(target.toStdString());
        m_ui = FaultyUserInterface();
        m_ui.script.saveAnswers = {target};
        m_ui.script.answers = {true};
        // The default data file is written whole before the dialog; the disk fills up
        // while the dialog is open, and the copy hits it after 8 KB of its 64.
        m_ui.whileSaveDialog = [] { faults::limitFileSize(8 * 1024); };
        const Snapshot user = snapshot(m_user.path());

        const auto seen = inChild({}, [&](app::MainWindow& window) {
            window.showData(annaWithLongLayoutTexts());
            window.cmdSalva_Click();
        });
        SKIP_UNLESS(seen);

        expectToldOnce(*seen, kCannotWrite, target, kFileTooLarge);
        EXPECT_EQ(snapshot(m_user.path()), user) << "the old target whole, no half copy";
        EXPECT_EQ(readBytes(dataFile()), fileOf(annaWithLongLayoutTexts()));
        EXPECT_EQ(snapshot(m_program.path()).size(), 1u);
        EXPECT_EQ(seen->window, annaWithLongLayoutTexts());
    }
}

// --- Folders and files that may not be written ------------------------------------------

TEST_F(AppFaults, ReadOnlyProgramFolderWithAWritableDataFileSavesAndLoadsInPlace)
{
    // A program folder shared read-only among the users of a machine, its data file
    // writable by them: both commands rewrite that file where it is.
    const QString chosen = userFile(QStringLiteral("anna.tsl"));
    const QString saved = userFile(QStringLiteral("salvato.tsl"));
    data::PersonalData other = annaBianchi();
    other.campi[2] = QStringLiteral("Verdi");
    ASSERT_TRUE(writeBytes(chosen, fileOf(other)));
    ASSERT_TRUE(QFile::setPermissions(m_program.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    m_ui.script.saveAnswers = {saved};
    auto seen = inChild(asOrdinaryUser(), [&](app::MainWindow& window) {
        if (QFile probe(m_program.filePath(QStringLiteral("prova"))); probe.open(QIODevice::WriteOnly))
            return;  // this user writes regardless of permissions: nothing to see
        window.showData(annaBianchi());
        window.cmdSalva_Click();
    });
    SKIP_UNLESS(seen);
    if (seen->shown.empty())
        GTEST_SKIP() << "an ordinary user here writes into a read-only folder";
    ASSERT_EQ(seen->shown.size(), 1u);
    EXPECT_EQ(seen->shown[0].text, QStringLiteral("Il file ") + native(saved) + QStringLiteral(" è stato salvato!"));
    EXPECT_EQ(readBytes(dataFile()), fileOf(annaBianchi()));
    EXPECT_EQ(readBytes(saved), fileOf(annaBianchi()));

    m_ui = FaultyUserInterface();
    m_ui.script.openAnswers = {chosen};
    seen = inChild(asOrdinaryUser(), [&](app::MainWindow& window) { window.cmdCarica_Click(); });
    SKIP_UNLESS(seen);
    ASSERT_EQ(seen->shown.size(), 1u);
    EXPECT_EQ(seen->shown[0].text, QStringLiteral("Il file ") + native(chosen) + QStringLiteral(" è stato caricato!"));
    EXPECT_EQ(seen->window, other);
    EXPECT_EQ(readBytes(dataFile()), fileOf(other));
    EXPECT_EQ(test_support::entries(m_program.path()), QStringList{QStringLiteral("Tessola.ini")})
        << "nothing left beside it";
}

TEST_F(AppFaults, ReadOnlyTargetIsNotReplaced)
{
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QString locked = userFile(QStringLiteral("bloccato.tsl"));
    ASSERT_TRUE(writeBytes(locked, "da non toccare\r\n"));
    ASSERT_TRUE(QFile::setPermissions(locked, readOnly));
    ASSERT_TRUE(QDir(m_user.path()).mkdir(QStringLiteral("sola_lettura")));
    const QString inClosedFolder = userFile(QStringLiteral("sola_lettura/nuovo.tsl"));
    ASSERT_TRUE(QFile::setPermissions(userFile(QStringLiteral("sola_lettura")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const Snapshot user = snapshot(m_user.path());

    // Save over a read-only file (after Yes), and into a read-only folder.
    for (const QString& target : {locked, inClosedFolder}) {
        SCOPED_TRACE(target.toStdString());
        m_ui = FaultyUserInterface();
        m_ui.script.saveAnswers = {target};
        m_ui.script.answers = {true};
        const auto seen = inChild(asOrdinaryUser(), [&](app::MainWindow& window) {
            if (QFileInfo(locked).isWritable())
                return;  // permissions mean nothing to this user
            window.showData(annaBianchi());
            window.cmdSalva_Click();
        });
        SKIP_UNLESS(seen);
        if (seen->saveDialogs == 0)
            GTEST_SKIP() << "an ordinary user here writes read-only files";
        expectToldOnce(*seen, kCannotWrite, target);
        EXPECT_EQ(snapshot(m_user.path()), user);
        EXPECT_EQ(readBytes(dataFile()), fileOf(annaBianchi())) << "the save stored the window before its dialog";
    }

    // Load over a read-only default data file. A read-only file beside the program is
    // the machine's starting data and this user's own file becomes the default data
    // file, so the read-only one that the load must not replace is the user's own.
    ASSERT_TRUE(writeBytes(dataFile(), fileOf(oldData())));
    ASSERT_TRUE(QFile::setPermissions(dataFile(), readOnly));
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(userFile(QStringLiteral("share"))));
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
    const QString own =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Tessola.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(own).path()));
    ASSERT_TRUE(writeBytes(own, fileOf(oldData())));
    ASSERT_TRUE(QFile::setPermissions(own, readOnly));
    const QString chosen = userFile(QStringLiteral("anna.tsl"));
    ASSERT_TRUE(writeBytes(chosen, fileOf(annaBianchi())));
    const Snapshot program = snapshot(m_program.path());
    const Snapshot users = snapshot(m_user.path());
    m_ui = FaultyUserInterface();
    m_ui.script.openAnswers = {chosen};
    const auto seen = inChild(asOrdinaryUser(), [&](app::MainWindow& window) { window.cmdCarica_Click(); });
    SKIP_UNLESS(seen);
    expectToldOnce(*seen, kCannotWrite, own);
    EXPECT_EQ(seen->window, oldData());
    EXPECT_EQ(snapshot(m_program.path()), program);
    EXPECT_EQ(snapshot(m_user.path()), users);
}

// --- A file vanishes while its dialog is open ------------------------------------------

TEST_F(AppFaults, ChosenFileThatVanishesBeforeTheLoadCopyChangesNothing)
{
    const QString chosen = userFile(QStringLiteral("anna.tsl"));
    const std::function<void()> vanish[] = {
        [&] { QFile::remove(chosen); },
        [&] {
            QFile::remove(chosen);
            QDir(m_user.path()).mkdir(QStringLiteral("anna.tsl"));  // a folder in its place
        },
    };
    for (const auto& fault : vanish) {
        m_ui = FaultyUserInterface();
        QDir(chosen).removeRecursively();
        QFile::remove(chosen);
        ASSERT_TRUE(writeBytes(chosen, fileOf(annaBianchi())));
        app::MainWindow& window = start();
        const Snapshot program = snapshot(m_program.path());
        m_ui.script.openAnswers = {chosen};
        m_ui.whileOpenDialog = fault;

        window.cmdCarica_Click();

        expectToldOnce(seen(), kCannotRead, chosen);
        EXPECT_EQ(snapshot(m_program.path()), program);
        EXPECT_EQ(window.currentData(), oldData());
    }
}

TEST_F(AppFaults, DefaultDataFileThatVanishesBeforeTheSaveCopyLeavesTheTargetAlone)
{
    const QString target = userFile(QStringLiteral("biglietti.tsl"));
    ASSERT_TRUE(writeBytes(target, "vecchi biglietti\r\n"));
    app::MainWindow& window = start();
    window.showData(annaBianchi());
    const Snapshot user = snapshot(m_user.path());
    m_ui.script.saveAnswers = {target};
    m_ui.script.answers = {true};
    m_ui.whileSaveDialog = [&] { QFile::remove(dataFile()); };

    window.cmdSalva_Click();

    expectToldOnce(seen(), kCannotRead, dataFile());
    EXPECT_EQ(snapshot(m_user.path()), user);
    EXPECT_EQ(window.currentData(), annaBianchi());
}

TEST_F(AppFaults, ChosenFileThatVanishesAfterTheOverwriteQuestionIsWrittenAnew)
{
    // The user said Yes to replacing it; that it went in the meantime changes nothing.
    const QString target = userFile(QStringLiteral("biglietti.tsl"));
    ASSERT_TRUE(writeBytes(target, "vecchi biglietti\r\n"));
    app::MainWindow& window = start();
    window.showData(annaBianchi());
    m_ui.script.saveAnswers = {target};
    m_ui.script.answers = {true};
    m_ui.whileQuestion = [&] { QFile::remove(target); };

    window.cmdSalva_Click();

    ASSERT_EQ(m_ui.script.shown.size(), 2u);
    EXPECT_TRUE(m_ui.script.shown[0].question);
    EXPECT_EQ(m_ui.script.shown[1].text,
              QStringLiteral("Il file ") + native(target) + QStringLiteral(" è stato salvato!"));
    EXPECT_EQ(readBytes(target), fileOf(annaBianchi()));
}

TEST_F(AppFaults, FolderOfTheChosenFileThatVanishesBeforeTheSaveCopyIsReported)
{
    ASSERT_TRUE(QDir(m_user.path()).mkdir(QStringLiteral("biglietti")));
    const QString target = userFile(QStringLiteral("biglietti/anna.tsl"));
    app::MainWindow& window = start();
    window.showData(annaBianchi());
    m_ui.script.saveAnswers = {target};
    m_ui.whileSaveDialog = [&] { QDir(userFile(QStringLiteral("biglietti"))).removeRecursively(); };

    window.cmdSalva_Click();

    expectToldOnce(seen(), kCannotWrite, target);
    EXPECT_TRUE(snapshot(m_user.path()).empty());
    EXPECT_EQ(readBytes(dataFile()), fileOf(annaBianchi()));
}

// --- Files no sound user would choose ---------------------------------------------

// The lines of a file by the program's rule, written out again here: a line ends at
// CR LF or at a CR alone, a last line without terminator counts.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype cr = bytes.indexOf('\r', start);
        if (cr < 0) {
            lines << bytes.mid(start);
            break;
        }
        lines << bytes.mid(start, cr - start);
        start = cr + 1 + (cr + 1 < bytes.size() && bytes[cr + 1] == '\n' ? 1 : 0);
    }
    return lines;
}

TEST_F(AppFaults, BadFilesLoadAsTheirLinesAndSaveBackAsTheWindowHoldsThem)
{
    // Every byte but CR, spread over the eleven fields within their limits.
    QByteArray everyByte;
    {
        QByteArray rest;
        for (int value = 0; value < 256; ++value) {
            if (value != '\r')
                rest.append(char(value));
        }
        for (const int limit : data::kFieldLimits) {
            everyByte += rest.left(limit) + "\r\n";
            rest.remove(0, limit);
        }
        everyByte += "3\r\n1\r\n";
    }
    QByteArray binary;  // NULs with a CR now and then: as a picture or a program would be
    for (int i = 0; i < 3000; ++i)
        binary.append(i % 7 == 0 ? '\0' : i % 211 == 0 ? '\r' : char(i * 31));
    QByteArray overLong;  // every line far over its limit, the layout lines too
    for (int line = 0; line < 13; ++line)
        overLong += QByteArray(5000, char('a' + line)) + "\r\n";
    QByteArray huge(20 * 1024 * 1024, 'x');  // twenty megabytes without a line break
    huge[0] = 'T';

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"every byte", everyByte},
        {"binary", binary},
        {"lines over the limits", overLong},
        {"20 MB, no line break", huge},
    };
    const QString chosen = userFile(QStringLiteral("scelto.tsl"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui = FaultyUserInterface();
        ASSERT_TRUE(writeBytes(dataFile(), fileOf(oldData())));
        ASSERT_TRUE(writeBytes(chosen, c.bytes));
        app::MainWindow& window = start();

        m_ui.script.openAnswers = {chosen};
        // Bytes no text holds: the load asks first, and Yes loads the file all the same.
        const bool asks = c.bytes.contains('\0');
        if (asks)
            m_ui.script.answers = {true};
        window.cmdCarica_Click();

        // The default data file is the chosen file's lines, each ended by CR LF.
        const QList<QByteArray> lines = linesOf(c.bytes);
        QByteArray copy;
        for (const QByteArray& line : lines)
            copy += line + "\r\n";
        EXPECT_EQ(readBytes(dataFile()), copy);
        EXPECT_EQ(readBytes(chosen), c.bytes);
        // The window shows the first lines, fields cut to their limits, a field without
        // a line emptied, a combo box without a line as it was.
        data::PersonalData expected = oldData();
        for (int i = 0; i < data::kFieldCount; ++i)
            expected.campi[std::size_t(i)] =
                data::fromWindows1252(lines.value(i)).left(data::kFieldLimits[std::size_t(i)]);
        if (lines.size() > 11)
            expected.righe = data::fromWindows1252(lines[11]);
        if (lines.size() > 12)
            expected.colonne = data::fromWindows1252(lines[12]);
        EXPECT_EQ(window.currentData(), expected);
        ASSERT_EQ(m_ui.script.shown.size(), asks ? 2u : 1u);
        EXPECT_EQ(m_ui.script.shown[0].question, asks);
        EXPECT_EQ(m_ui.script.shown.back().text,
                  QStringLiteral("Il file ") + native(chosen) + QStringLiteral(" è stato caricato!"));

        // A save stores what the window holds, byte for byte.
        m_ui.script.saveAnswers = {std::nullopt};
        window.cmdSalva_Click();
        EXPECT_EQ(readBytes(dataFile()), fileOf(expected));
        if (c.bytes == everyByte) {
            EXPECT_EQ(readBytes(dataFile()), everyByte) << "every byte read is written back";
        }
    }
}

TEST_F(AppFaults, ADeviceChosenInTheOpenDialogIsRefusedAndChangesNothing)
{
    const QString device = QStringLiteral("/dev/null");
    if (!QFileInfo::exists(device))
        GTEST_SKIP() << "no null device here";
    app::MainWindow& window = start();
    const Snapshot program = snapshot(m_program.path());
    m_ui.script.openAnswers = {device};

    window.cmdCarica_Click();

    expectToldOnce(seen(), kCannotRead, device, QStringLiteral("Non è un file ordinario."));
    EXPECT_EQ(snapshot(m_program.path()), program) << "the default data file is not emptied";
    EXPECT_EQ(window.currentData(), oldData());
}

}  // namespace
