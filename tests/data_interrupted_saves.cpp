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
    for (const char* line : {"Ing.", "Anna Maria", "Bianchi Ferrero", "Geometra e perito", "Via Po 3, scala B",
                             "10121", "Torino (TO)", "011 2233445", "+39 347 998877", "anna.bianchi@example.net",
                             "www.example.net/anna", "5", "1"})
        bytes += QByteArray(line) + "\r\n";
    return shownFrom(bytes);
}

enum class Way { Replaced, InPlace };

struct Save {
    const char* what;
    QByteArray before;  // the data file's bytes before the save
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
        ASSERT_TRUE(writeBytes(m_root.filePath(u"trenta.tsl"_s), readBytes(test_support::fixture(u"trenta_righe.tsl"_s))));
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
            {"Carica, a longer file over a shorter", mario, {u"carica"_s, m_root.filePath(u"trenta.tsl"_s), m_target},
             shownFrom(thirty)},
            {"Carica, a shorter file over a longer", thirty, {u"carica"_s, m_root.filePath(u"mario.tsl"_s), m_target},
             shownFrom(mario)},
        };
    }

    // The data file as the save finds it: its folder takes new files, or it does not
    // and the file itself may be written by anyone.
    void prepare(const QByteArray& before)
    {
        ::chmod(QFile::encodeName(m_folder).constData(), 0755);
        QDir(m_folder).removeRecursively();
        QDir(m_root.path()).mkdir(u"programma"_s);
        ASSERT_TRUE(writeBytes(m_target, before));
        if (m_ordinaryUser) {
            ::chmod(QFile::encodeName(m_target).constData(), 0666);
            ::chmod(QFile::encodeName(m_folder).constData(), 0555);
        } else {
            ::chmod(QFile::encodeName(m_folder).constData(), 0755);
        }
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
        return test_support::run(
            program, arguments,
            {.environment = {u"ASAN_OPTIONS="_s + sanitizer + (sanitizer.isEmpty() ? u""_s : u":"_s) +
                             u"detect_leaks=0"_s},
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
    void startAgain()
    {
        EXPECT_EQ(ended(runToTheEnd(kSaver, saverArguments({u"clear"_s, m_folder}))), u"done"_s);
    }

    // What a save that ended at any moment must leave: the old data or the new, and
    // at most a temporary file of the program's, readable by its user alone, which
    // the next start takes away.
    void expectWholeAfterAnEnd(const Save& save, const QString& when, const QByteArray& newBytes = {})
    {
        SCOPED_TRACE(when.toStdString());
        const QByteArray bytes = readBytes(m_target);
        const PersonalData shown = shownFrom(bytes);
        EXPECT_TRUE(shown == shownFrom(save.before) || shown == save.after)
            << "the data file shows neither the old data nor the new: " << bytes.left(120).toStdString();
        // Byte for byte, when the new file is known: the old file, the new one, or (in
        // place, between the write and the cut) the new text over the old one's start.
        if (!newBytes.isEmpty()) {
            EXPECT_TRUE(bytes == save.before || bytes == newBytes || bytes == newBytes + save.before.mid(newBytes.size()))
                << "the data file holds other bytes: " << bytes.toPercentEncoding().left(200).toStdString();
        }
        for (const QString& name : leftInFolder()) {
            if (name == u"Tessola.ini"_s)
                continue;
            EXPECT_TRUE(name.startsWith(u".tessolario-"_s)) << name.toStdString();
            struct stat file;
            ASSERT_EQ(::stat(QFile::encodeName(m_folder + u'/' + name).constData(), &file), 0);
            EXPECT_EQ(file.st_mode & 0077, 0u) << name.toStdString() << " can be read by others";
        }
        startAgain();
        EXPECT_EQ(leftInFolder(), QStringList{u"Tessola.ini"_s});
    }

    QTemporaryDir m_root;
    QString m_folder;
    QString m_target;
    bool m_ordinaryUser = false;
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
            const QString how = ended(runToTheEnd(
                u"strace"_s, QStringList{u"-f"_s, u"-qq"_s, u"-o"_s, u"/dev/null"_s, u"-e"_s, u"trace="_s + name,
                                         u"-e"_s, inject, kSaver} +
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
    const int kills = qEnvironmentVariableIntValue("TESSOLARIO_KILLS") > 0 ? qEnvironmentVariableIntValue("TESSOLARIO_KILLS") : 60;
    const Save save{"Salva again and again", test_support::fileOf(test_support::marioRossi()),
                    {u"--loop"_s, u"memorizza"_s, m_target}, annaBianchi()};
    prepare(save.before);
    int empty = 0;
    int leftOver = 0;
    for (int i = 0; i < kills; ++i) {
        QProcess saver;
        saver.start(kSaver, saverArguments(save.command));
        ASSERT_TRUE(saver.waitForStarted());
        QThread::usleep(15000 + QRandomGenerator::global()->bounded(20000));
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
    const Save save{"Salva again and again", test_support::fileOf(test_support::marioRossi()),
                    {u"--loop"_s, u"memorizza"_s, m_target}, annaBianchi()};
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

INSTANTIATE_TEST_SUITE_P(BothWays, InterruptedSaves, ::testing::Values(Way::Replaced, Way::InPlace),
                         [](const ::testing::TestParamInfo<Way>& way) {
                             return way.param == Way::Replaced ? std::string("ReplacedInOneStep")
                                                               : std::string("RewrittenInPlace");
                         });

}  // namespace
