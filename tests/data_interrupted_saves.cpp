// Saves ended half-way, as a user's saves end: the program killed at every system
// call of a save in turn (strace injects the kill), killed at random moments while it
// saves again and again, and read by another program while it writes. Both ways a
// data file is written are driven: replaced in one step in a folder the user may
// write, and rewritten in place in a folder shared read-only with a data file the
// user may write. Whatever moment the save ends at, the data file reads back as the
// old data or the new, whole; nothing of the data is left behind that the next
// start does not clear away.

#include "data_file.h"
#include "file_replace.h"
#include "run_program.h"
#include "sample_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using data::PersonalData;
using test_support::Ran;
using test_support::readBytes;
using test_support::writeBytes;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSaver = QStringLiteral(TESSOLARIO_DATA_SAVER);
const QString kMarker = u"/tessolario-data-saver-marker"_s;

// What the window shows after reading `bytes` at start-up.
PersonalData shownFrom(const QByteArray& bytes)
{
    data::Linea linea;
    PersonalData values;
    data::readDataFile(bytes, linea, values);
    return values;
}

// What the window shows once the saver's "memorizza" has saved test_support::annaBianchi().
// Written out here line by line, not taken from the values the saver is given, so
// that a save that stores anything else than it was given is caught.
PersonalData annaBianchi()
{
    QByteArray bytes;
    for (const char* line :
         {"Ing.", "Anna Maria", "Bianchi Ferrero", "Geometra e perito", "Via Po 3, scala B", "10121", "Torino (TO)",
          "011 2233445", "+39 347 998877", "anna.bianchi@example.net", "www.example.net/anna", "5", "1"})
        bytes += QByteArray(line) + "\r\n";
    return shownFrom(bytes);
}

enum class Way { Replaced, InPlace };

struct Save {
    const char* what;
    QByteArray before;    // the data file's bytes before the save
    QStringList command;  // the saver's command; TARGET and the sources' folder are filled in
    PersonalData after;   // what the data file shows once the save is done
};

class InterruptedSaves : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"strace"_s).isEmpty())
            GTEST_SKIP() << "strace is not installed";
        const Ran probe = runToTheEnd(u"strace"_s, {u"-qq"_s, u"-o"_s, u"/dev/null"_s, u"true"_s});
        if (ended(probe) != u"done"_s)
            GTEST_SKIP() << "strace cannot trace here: " << probe.err.toStdString();
        ASSERT_TRUE(m_root.isValid());
        // An ordinary user must reach the folders: the temporary folder is private to its maker.
        ::chmod(QFile::encodeName(m_root.path()).constData(), 0755);
        ASSERT_TRUE(QDir(m_root.path()).mkdir(u"programma"_s));
        m_folder = m_root.filePath(u"programma"_s);
        m_target = m_folder + u"/Tessola.ini"_s;
        m_ordinaryUser = GetParam() == Way::InPlace;
        ASSERT_TRUE(
            writeBytes(m_root.filePath(u"trenta.tsl"_s), readBytes(test_support::fixture(u"trenta_righe.tsl"_s))));
        ASSERT_TRUE(writeBytes(m_root.filePath(u"mario.tsl"_s), test_support::fileOf(test_support::marioRossi())));
    }
    void TearDown() override { ::chmod(QFile::encodeName(m_folder).constData(), 0755); }

    QList<Save> saves() const
    {
        const QByteArray thirty = readBytes(test_support::fixture(u"trenta_righe.tsl"_s));
        const QByteArray mario = test_support::fileOf(test_support::marioRossi());
        return {
            {"Salva, a longer text over a shorter", mario, {u"memorizza"_s, m_target}, annaBianchi()},
            {"Salva, a shorter text over a longer", thirty, {u"memorizza"_s, m_target}, annaBianchi()},
            {"Carica, a longer file over a shorter",
             mario,
             {u"carica"_s, m_root.filePath(u"trenta.tsl"_s), m_target},
             shownFrom(thirty)},
            {"Carica, a shorter file over a longer",
             thirty,
             {u"carica"_s, m_root.filePath(u"mario.tsl"_s), m_target},
             shownFrom(mario)},
        };
    }

    // The data file as the save finds it: its folder takes new files, or it does not
    // and the file itself may be written by anyone. Its rights are none that a new
    // file or a temporary one gets, so that a save that loses them shows.
    void prepare(const QByteArray& before)
    {
        ::chmod(QFile::encodeName(m_folder).constData(), 0755);
        QDir(m_folder).removeRecursively();
        QDir(m_root.path()).mkdir(u"programma"_s);
        ASSERT_TRUE(writeBytes(m_target, before));
        m_mode = m_ordinaryUser ? 0666 : 0640;
        ::chmod(QFile::encodeName(m_target).constData(), m_mode);
        ::chmod(QFile::encodeName(m_folder).constData(), m_ordinaryUser ? 0555 : 0755);
    }

    static mode_t modeOf(const QString& path)
    {
        struct stat file;
        return ::stat(QFile::encodeName(path).constData(), &file) == 0 ? file.st_mode & 07777 : mode_t(-1);
    }

    QStringList saverArguments(const QStringList& command) const
    {
        QStringList arguments;
        if (m_ordinaryUser)
            arguments << u"--ordinary-user"_s;
        return arguments + command;
    }

    // Ends when the saver does. A build with the sanitizers looks for leaks at the
    // end, which it cannot do under strace: the leaks are looked for by every other test.
    static Ran runToTheEnd(const QString& program, const QStringList& arguments)
    {
        const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
        return test_support::run(program, arguments,
                                 {.environment = {u"ASAN_OPTIONS="_s + sanitizer +
                                                  (sanitizer.isEmpty() ? u""_s : u":"_s) + u"detect_leaks=0"_s},
                                  .seconds = 30});
    }

    static QString ended(const Ran& ran)
    {
        switch (ran.end) {
        case Ran::End::Exited:
            return ran.status == 0 ? u"done"_s : u"failed: "_s + ran.err;
        case Ran::End::Killed:
            return u"killed"_s;
        case Ran::End::OverTime:
            return u"hung"_s;
        case Ran::End::NotStarted:
            break;
        }
        return u"not started: "_s + ran.err;
    }

    // Every system call of the save proper, in order, as (name, how many of that name
    // the whole run has made up to and including it).
    QList<QPair<QString, int>> callsOfTheSave(const QStringList& command)
    {
        const QString log = m_root.filePath(u"trace.log"_s);
        const Ran strace =
            runToTheEnd(u"strace"_s, QStringList{u"-f"_s, u"-qq"_s, u"-o"_s, log, kSaver} + saverArguments(command));
        EXPECT_EQ(ended(strace), u"done"_s) << strace.err.toStdString();
        static const QRegularExpression call(u"^(?:\\d+\\s+)?([a-z0-9_]+)\\("_s);
        QMap<QString, int> seen;
        QList<QPair<QString, int>> calls;
        bool inSave = false;
        const QList<QByteArray> lines = readBytes(log).split('\n');
        for (const QByteArray& raw : lines) {
            const QString line = QString::fromLocal8Bit(raw);
            const QRegularExpressionMatch match = call.match(line);
            if (!match.hasMatch())
                continue;
            const QString name = match.captured(1);
            const int count = ++seen[name];
            if (inSave && name != u"exit_group"_s)
                calls.append({name, count});
            if (line.contains(kMarker))
                inSave = true;
        }
        return calls;
    }

    QStringList leftInFolder() const { return test_support::entries(m_folder); }

    // A later start, by the same user: the program's own left-overs go, nothing else.
    void startAgain() { EXPECT_EQ(ended(runToTheEnd(kSaver, saverArguments({u"clear"_s, m_folder}))), u"done"_s); }

    // Whether `bytes` are `newBytes` followed by nothing but empty lines, as long as
    // the old file: a shorter text in place before its cut.
    static bool newTextWithEmptyLines(const QByteArray& bytes, const QByteArray& newBytes, const QByteArray& before)
    {
        if (bytes.size() != before.size() || !bytes.startsWith(newBytes) || bytes.size() <= newBytes.size())
            return false;
        data::LineReader rest(bytes.mid(newBytes.size()));
        while (!rest.atEnd()) {
            if (!rest.readLine().isEmpty())
                return false;
        }
        return !bytes.mid(newBytes.size()).contains("\n\n");
    }

    // What a save that ended at any moment must leave: the old data or the new, with
    // the data file's rights, and at most a temporary file of the program's, readable
    // by no one who may not read the data file, which the next start takes away.
    void expectWholeAfterAnEnd(const Save& save, const QString& when, const QByteArray& newBytes = {})
    {
        SCOPED_TRACE(when.toStdString());
        const QByteArray bytes = readBytes(m_target);
        const PersonalData shown = shownFrom(bytes);
        EXPECT_TRUE(shown == shownFrom(save.before) || shown == save.after)
            << "the data file shows neither the old data nor the new: " << bytes.left(120).toStdString();
        // Byte for byte, when the new file is known: the old file, the new one, or (in
        // place, between the write and the cut) the new text and empty lines, and no
        // byte of the old text.
        if (!newBytes.isEmpty()) {
            EXPECT_TRUE(bytes == save.before || bytes == newBytes ||
                        newTextWithEmptyLines(bytes, newBytes, save.before))
                << "the data file holds other bytes: " << bytes.toPercentEncoding().left(400).toStdString();
        }
        EXPECT_EQ(modeOf(m_target), m_mode) << "the data file's rights";
        for (const QString& name : leftInFolder()) {
            if (name == u"Tessola.ini"_s)
                continue;
            EXPECT_TRUE(name.startsWith(u".tessolario-"_s)) << name.toStdString();
            const mode_t mode = modeOf(m_folder + u'/' + name);
            EXPECT_TRUE(mode == 0600 || mode == m_mode) << name.toStdString() << " has the rights " << mode;
        }
        startAgain();
        EXPECT_EQ(leftInFolder(), QStringList{u"Tessola.ini"_s});
    }

    QTemporaryDir m_root;
    QString m_folder;
    QString m_target;
    bool m_ordinaryUser = false;
    mode_t m_mode = 0;  // the data file's rights
};

TEST_P(InterruptedSaves, KilledAtEverySystemCallOfTheSave)
{
    for (const Save& save : saves()) {
        SCOPED_TRACE(save.what);
        prepare(save.before);
        const QList<QPair<QString, int>> calls = callsOfTheSave(save.command);
        ASSERT_FALSE(calls.isEmpty()) << "the trace shows no save";
        const QByteArray saved = readBytes(m_target);
        EXPECT_EQ(shownFrom(saved), save.after) << "the save itself";
        if (m_ordinaryUser) {
            EXPECT_EQ(leftInFolder(), QStringList{u"Tessola.ini"_s});
        }

        int killed = 0;
        for (const auto& [name, count] : calls) {
            prepare(save.before);
            const QString inject = u"inject=%1:signal=KILL:when=%2"_s.arg(name).arg(count);
            const QString how =
                ended(runToTheEnd(u"strace"_s, QStringList{u"-f"_s, u"-qq"_s, u"-o"_s, u"/dev/null"_s, u"-e"_s,
                                                           u"trace="_s + name, u"-e"_s, inject, kSaver} +
                                                   saverArguments(save.command)));
            if (how == u"killed"_s)
                ++killed;
            expectWholeAfterAnEnd(save, u"killed at %1 number %2 (%3)"_s.arg(name).arg(count).arg(how), saved);
        }
        EXPECT_GT(killed, 0);
    }
}

TEST_P(InterruptedSaves, KilledAtRandomMomentsWhileSaving)
{
    // The saver writes two sets of values in turn, as fast as it can; a kill lands
    // wherever it lands. TESSOLARIO_KILLS sets how many (the default keeps the run short).
    // TESSOLARIO_KILL_SEED replays the kill times of a run, which says its seed.
    const int kills =
        qEnvironmentVariableIntValue("TESSOLARIO_KILLS") > 0 ? qEnvironmentVariableIntValue("TESSOLARIO_KILLS") : 60;
    const quint32 seed = qEnvironmentVariableIsSet("TESSOLARIO_KILL_SEED")
                             ? quint32(qEnvironmentVariable("TESSOLARIO_KILL_SEED").toULong())
                             : QRandomGenerator::system()->generate();
    QRandomGenerator times(seed);
    RecordProperty("seed", std::to_string(seed));
    std::printf("kill times from seed %u (TESSOLARIO_KILL_SEED=%u replays them)\n", seed, seed);
    SCOPED_TRACE(testing::Message() << "TESSOLARIO_KILL_SEED=" << seed);
    const Save save{"Salva again and again",
                    test_support::fileOf(test_support::marioRossi()),
                    {u"--loop"_s, u"memorizza"_s, m_target},
                    annaBianchi()};
    prepare(save.before);
    int empty = 0;
    int leftOver = 0;
    for (int i = 0; i < kills; ++i) {
        QProcess saver;
        saver.start(kSaver, saverArguments(save.command));
        ASSERT_TRUE(saver.waitForStarted());
        QThread::usleep(15000 + times.bounded(20000));
        saver.kill();
        saver.waitForFinished();
        if (readBytes(m_target).isEmpty())
            ++empty;
        if (leftInFolder().size() > 1)
            ++leftOver;
        expectWholeAfterAnEnd(save, u"kill %1"_s.arg(i));
        if (HasFailure())
            break;
    }
    RecordProperty("kills", kills);
    RecordProperty("empty", empty);
    RecordProperty("leftOverBeforeTheNextStart", leftOver);
    std::printf("%d kills: %d empty data files, %d with a temporary file until the next start\n", kills, empty,
                leftOver);
}

TEST_P(InterruptedSaves, AReaderMeetsOnlyWholeData)
{
    const Save save{"Salva again and again",
                    test_support::fileOf(test_support::marioRossi()),
                    {u"--loop"_s, u"memorizza"_s, m_target},
                    annaBianchi()};
    prepare(save.before);
    QProcess saver;
    saver.start(kSaver, saverArguments(save.command));
    ASSERT_TRUE(saver.waitForStarted());
    const PersonalData old = shownFrom(save.before);
    data::NumberedFiles files;
    const auto readBack = [&](PersonalData& shown) {
        data::Linea linea;
        const data::Outcome read = data::CaricaDatiDiDefault(files, m_target, linea, shown);
        EXPECT_TRUE(read) << read.message.toStdString();
        EXPECT_TRUE(shown == old || shown == save.after) << "a read met a file being written";
    };
    // Read from the moment the writer is at work (it starts as a new process), then
    // on and on while it writes.
    PersonalData shown = old;
    for (int waited = 0; shown == old && waited < 20000 && !HasFailure(); ++waited) {
        readBack(shown);
        if (shown == old)
            QThread::usleep(1000);
    }
    ASSERT_EQ(shown, save.after) << "the writer never wrote";
    for (int reads = 0; reads < 3000 && !HasFailure(); ++reads)
        readBack(shown);
    saver.kill();
    saver.waitForFinished();
}

// Two programs at one data file in a folder that takes no new file. A saver never
// writes while another program holds the file (a saver stuck half-way, a reader), so
// the other's text is never cut to this one's length: it waits a moment, then says
// so and changes nothing. Once the file is free, the save is made.
TEST(SaveInPlace, NeverWritesWhileAnotherProgramHoldsTheFile)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ::chmod(QFile::encodeName(root.path()).constData(), 0755);  // an ordinary user reaches it
    const QString folder = root.filePath(u"programma"_s);
    const QString target = folder + u"/Tessola.ini"_s;
    const QByteArray mario = test_support::fileOf(test_support::marioRossi());
    ASSERT_TRUE(QDir(root.path()).mkdir(u"programma"_s));
    ASSERT_TRUE(writeBytes(target, mario));
    ::chmod(QFile::encodeName(target).constData(), 0666);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    const QStringList save{u"--ordinary-user"_s, u"memorizza"_s, target};

    for (const int held : {LOCK_EX, LOCK_SH}) {
        SCOPED_TRACE(held == LOCK_EX ? "another saver" : "a reader");
        const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, held), 0);
        const Ran refused = test_support::run(kSaver, save, {.seconds = 30});
        EXPECT_EQ(refused.status, 1) << refused.err.toStdString();
        EXPECT_EQ(refused.err.trimmed().toStdString(),
                  (u"Impossibile scrivere il file:\r"_s + QDir::toNativeSeparators(target) +
                   u"\rIl file è in uso da un altro programma."_s)
                      .toStdString());
        EXPECT_EQ(readBytes(target), mario) << "nothing changed";
        ::close(fd);

        const Ran saved = test_support::run(kSaver, save, {.seconds = 30});
        EXPECT_TRUE(saved.succeeded()) << saved.err.toStdString();
        EXPECT_EQ(shownFrom(readBytes(target)), annaBianchi());
        EXPECT_EQ(test_support::entries(folder), QStringList{u"Tessola.ini"_s});
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        ASSERT_TRUE(writeBytes(target, mario));
        ::chmod(QFile::encodeName(folder).constData(), 0555);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

INSTANTIATE_TEST_SUITE_P(BothWays, InterruptedSaves, ::testing::Values(Way::Replaced, Way::InPlace),
                         [](const ::testing::TestParamInfo<Way>& way) {
                             return way.param == Way::Replaced ? std::string("ReplacedInOneStep")
                                                               : std::string("RewrittenInPlace");
                         });

}  // namespace
