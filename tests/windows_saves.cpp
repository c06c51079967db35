// Saves on Windows as a user meets them: the program ended at each step of a save, a
// data file that another program (a virus scanner, the indexer) holds open for a
// moment or for longer, two copies of the program saving at once, and what a save
// keeps of the file it replaces. Both ways a data file is written are driven:
// replaced in one step, and rewritten in place in a folder that takes no new file.
// Whatever moment a save ends at, the data file holds the old data or the new, byte
// for byte, and nothing is left behind that the next start does not clear away.
//
// Under Wine the tests run as root, whom no permission bits stop, and Wine ignores a
// folder's read-only attribute as Windows does: the folder that takes no new file is
// made so from the Linux side, immutable (chattr +i), which stops root too.

#include "data_file.h"
#include "file_replace.h"
#include "numbered_files.h"
#include "run_program.h"
#include "sample_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <string>

#include <windows.h>

namespace {

using data::SaveStep;
using test_support::entries;
using test_support::native;
using test_support::readBytes;
using test_support::writeBytes;
using namespace Qt::Literals::StringLiterals;

const QString kSaver = QStringLiteral(TESSOLARIO_DATA_SAVER);
const QString kInUse = u"Il file è in uso da un altro programma."_s;

// What a condition waits for at most: a slow machine under Wine, never a hung test.
constexpr int kWaitMs = 20000;

bool waitFor(const std::function<bool()>& condition, int ms = kWaitMs)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Wine's own functions, which Windows does not have: the Linux path of a Windows one
// and back. Empty where the tests do not run under Wine.
QString linuxPathOf(const QString& path)
{
    using ToLinux = char*(CDECL*)(const wchar_t*);
    static const auto toLinux = reinterpret_cast<ToLinux>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toLinux)
        return {};
    char* linux = toLinux(native(path).toStdWString().c_str());
    if (!linux)
        return {};
    const QString found = QString::fromUtf8(linux);
    HeapFree(GetProcessHeap(), 0, linux);
    return found;
}

QString windowsPathOf(const QString& linuxPath)
{
    using ToWindows = wchar_t*(CDECL*)(const char*);
    static const auto toWindows = reinterpret_cast<ToWindows>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!toWindows)
        return {};
    wchar_t* windows = toWindows(linuxPath.toUtf8().constData());
    if (!windows)
        return {};
    const QString found = QString::fromWCharArray(windows);
    HeapFree(GetProcessHeap(), 0, windows);
    return found;
}

// A command line's argument quoted as Windows programs read it back.
std::wstring quoted(const QString& argument)
{
    std::wstring text = L"\"";
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        text.append(size_t(c == u'"' ? 2 * backslashes + 1 : backslashes), L'\\');
        backslashes = 0;
        text += wchar_t(c.unicode());
    }
    text.append(size_t(2 * backslashes), L'\\');
    return text + L"\"";
}

// A Linux command run to its end, started as Wine starts any program that is no
// Windows one: its exit status, or -1. Wine cannot wait for such a program, so the
// command writes its status into a file of `folder`, which is waited for.
int runOnLinux(const QStringList& command, const QString& folder)
{
    const QString status = folder + u"/stato-del-comando"_s;
    QFile::remove(status);
    std::wstring line = quoted(windowsPathOf(u"/bin/sh"_s)) + L" -c " +
                        quoted(u"\"$@\"; echo $? > \"$0.tmp\" && mv \"$0.tmp\" \"$0\""_s);
    for (const QString& argument : QStringList{linuxPathOf(status)} + command)
        line += L' ' + quoted(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!waitFor([&] { return QFileInfo::exists(status); }))
        return -1;
    bool isNumber = false;
    const int exitStatus = readBytes(status).trimmed().toInt(&isNumber);
    QFile::remove(status);
    return isNumber ? exitStatus : -1;
}

const QString kChattr = u"/usr/bin/chattr"_s;

enum class Way { Replaced, InPlace };

// A save the saver makes: the data file's bytes before it, and after it.
struct Save {
    const char* what;
    QByteArray before;
    QStringList command;  // the saver's
    QByteArray after;
};

// The data file as a copy of the program finds it: in a folder that takes new files,
// or in one that does not, where the file itself may be written.
class WindowsSaves : public ::testing::Test {
protected:
    void begin(Way way)
    {
        m_way = way;
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkdir(u"programma"_s));
        m_folder = m_root.filePath(u"programma"_s);
        m_target = m_folder + u"/Tessola.ini"_s;
        ASSERT_TRUE(writeBytes(m_root.filePath(u"trenta.tsl"_s), m_thirty));
        ASSERT_TRUE(writeBytes(m_root.filePath(u"mario.tsl"_s), m_mario));
        if (m_way == Way::InPlace) {
            if (linuxPathOf(m_folder).isEmpty())
                GTEST_SKIP() << "not under Wine: no Linux side to make a folder refuse new files";
            if (!QFileInfo::exists(windowsPathOf(kChattr)))
                GTEST_SKIP() << "no chattr to make a folder refuse new files";
            ASSERT_TRUE(writeBytes(m_target, m_mario));
            if (!refuseNewFiles(true) || writeBytes(m_folder + u"/nuovo.tsl"_s, m_mario))
                GTEST_SKIP() << "chattr cannot make a folder refuse new files here (no immutable files, or no "
                                "right to make them)";
        }
    }
    void TearDown() override
    {
        if (m_refusing) {
            EXPECT_TRUE(refuseNewFiles(false)) << "the folder takes new files again, and can be removed";
        }
    }

    // The folder made to take no new file, or to take them again: true once it does so.
    bool refuseNewFiles(bool refuse)
    {
        if (m_refusing == refuse)
            return true;
        if (runOnLinux({kChattr, refuse ? u"+i"_s : u"-i"_s, linuxPathOf(m_folder)}, m_root.path()) != 0)
            return false;
        m_refusing = refuse;
        return true;
    }

    // The data file holds `before`, and the folder is as the way of saving needs it.
    void prepare(const QByteArray& before)
    {
        ASSERT_TRUE(refuseNewFiles(false));
        for (const QString& name : entries(m_folder))
            ASSERT_TRUE(QFile::remove(m_folder + u'/' + name)) << name.toStdString();
        ASSERT_TRUE(writeBytes(m_target, before));
        if (m_way == Way::InPlace) {
            ASSERT_TRUE(refuseNewFiles(true)) << "the folder refuses new files";
        }
    }

    QList<Save> saves() const
    {
        const QByteArray anna = test_support::fileOf(test_support::annaBianchi());
        const QByteArray giulia = test_support::fileOf(test_support::giulia());
        return {
            {"Salva, a longer text over a shorter", giulia, {u"memorizza"_s, m_target}, anna},
            {"Salva, a shorter text over a longer", m_thirty + m_thirty, {u"memorizza"_s, m_target}, anna},
            {"Carica, a file one byte longer",
             m_mario,
             {u"carica"_s, m_root.filePath(u"trenta.tsl"_s), m_target},
             m_thirty},
            {"Carica, a file one byte shorter",
             m_thirty,
             {u"carica"_s, m_root.filePath(u"mario.tsl"_s), m_target},
             m_mario},
        };
    }

    // The saver run to its end, as the program saves; true when it saved.
    bool saveToTheEnd(const QStringList& command)
    {
        const test_support::Ran ran = test_support::run(kSaver, command, {.seconds = 60});
        EXPECT_TRUE(ran.succeeded()) << ran.err.toStdString();
        return ran.succeeded();
    }

    // The saver stopped at `step` of its save, `meanwhile` done, then the saver killed
    // there; true when it got there.
    bool killedAt(SaveStep step, const QStringList& command, const std::function<void()>& meanwhile = {})
    {
        QProcess saver;
        saver.start(kSaver, QStringList{u"--pause-at"_s, QString::number(int(step))} + command);
        if (!saver.waitForStarted(kWaitMs))
            return false;
        const QByteArray told = "pausa " + QByteArray::number(int(step));
        QByteArray said;
        const bool paused = waitFor([&] {
                                saver.waitForReadyRead(50);
                                said += saver.readAllStandardOutput();
                                return said.contains(told) || saver.state() == QProcess::NotRunning;
                            }) &&
                            said.contains(told);
        if (paused && meanwhile)
            meanwhile();
        saver.kill();
        saver.waitForFinished(kWaitMs);
        EXPECT_TRUE(paused) << "the saver never reached the step: " << said.toStdString()
                            << saver.readAllStandardError().toStdString();
        return paused;
    }

    // What a later start of the program clears away there.
    void startAgain() { EXPECT_TRUE(test_support::run(kSaver, {u"clear"_s, m_folder}).succeeded()); }

    // The temporary files beside the data file.
    QStringList leftOvers() const
    {
        QStringList names = entries(m_folder);
        names.removeAll(u"Tessola.ini"_s);
        return names;
    }

    QTemporaryDir m_root;
    Way m_way = Way::Replaced;
    bool m_refusing = false;
    QString m_folder;
    QString m_target;
    data::NumberedFiles m_files;
    const QByteArray m_mario = readBytes(test_support::fixture(u"mario_rossi.tsl"_s));
    const QByteArray m_thirty = readBytes(test_support::fixture(u"trenta_righe.tsl"_s));
};

class SavesBothWays : public WindowsSaves, public ::testing::WithParamInterface<Way> {
protected:
    void SetUp() override { begin(GetParam()); }
};

class InPlaceSaves : public WindowsSaves {
protected:
    void SetUp() override { begin(Way::InPlace); }
};

// `bytes` are `text` followed by empty lines (CR LF, or a CR alone) up to `size` bytes.
bool isTextAndEmptyLines(const QByteArray& bytes, const QByteArray& text, qsizetype size)
{
    if (bytes.size() != size || !bytes.startsWith(text))
        return false;
    const QByteArray rest = bytes.sliced(text.size());
    return rest.count('\r') + rest.count('\n') == rest.size() && !rest.contains("\n\n") && !rest.startsWith('\n');
}

TEST_P(SavesBothWays, KilledAtEveryStepOfTheSaveTheDataFileIsTheOldOneOrTheNew)
{
    const bool replaced = GetParam() == Way::Replaced;
    const QList<SaveStep> steps = replaced
                                      ? QList{SaveStep::TemporaryCreated, SaveStep::TemporaryWritten,
                                              SaveStep::TemporaryFlushed, SaveStep::Replaced}
                                      : QList{SaveStep::Locked, SaveStep::Reserved, SaveStep::Written, SaveStep::Cut};
    for (const Save& save : saves()) {
        SCOPED_TRACE(save.what);
        prepare(save.before);
        ASSERT_TRUE(saveToTheEnd(save.command));
        EXPECT_EQ(readBytes(m_target), save.after) << "the save itself";
        EXPECT_EQ(leftOvers(), QStringList{});

        for (const SaveStep step : steps) {
            SCOPED_TRACE("killed once this step was done: " + std::to_string(int(step)));
            prepare(save.before);
            // The temporary file is all that is left, only until the next start; while
            // its save is under way, another copy's start keeps it.
            const bool temporaryThere = replaced && step != SaveStep::Replaced;
            ASSERT_TRUE(killedAt(step, save.command, [&] {
                data::clearLeftovers(m_folder);
                EXPECT_EQ(leftOvers().size(), temporaryThere ? 1 : 0) << "kept while its save is under way";
            }));
            const QByteArray bytes = readBytes(m_target);
            const bool longer = save.after.size() > save.before.size();
            switch (step) {
            case SaveStep::Replaced:
            case SaveStep::Cut:
                EXPECT_EQ(bytes, save.after);
                break;
            case SaveStep::Written:
                // A shorter text is followed by empty lines in place of the old text's end.
                EXPECT_TRUE(longer ? bytes == save.after : isTextAndEmptyLines(bytes, save.after, save.before.size()))
                    << bytes.toPercentEncoding().toStdString();
                break;
            case SaveStep::Reserved:
                // Where no room can be reserved (Wine), the old text grows by empty lines.
                EXPECT_TRUE(bytes == save.before ||
                            (longer && isTextAndEmptyLines(bytes, save.before, save.after.size())))
                    << bytes.toPercentEncoding().toStdString();
                break;
            default:
                EXPECT_EQ(bytes, save.before);
            }
            const QStringList left = leftOvers();
            EXPECT_EQ(left.size(), temporaryThere ? 1 : 0) << left.join(u' ').toStdString();
            for (const QString& name : left)
                EXPECT_TRUE(name.startsWith(u".tessolario-"_s) && name.endsWith(u".tmp"_s)) << name.toStdString();
            // Cleared by the next start, or by the next save into the folder.
            if (temporaryThere && step != SaveStep::TemporaryFlushed) {
                startAgain();
                EXPECT_EQ(leftOvers(), QStringList{});
                EXPECT_EQ(readBytes(m_target), bytes) << "the next start leaves the data file as it is";
            } else if (temporaryThere) {
                ASSERT_TRUE(saveToTheEnd(save.command));
                EXPECT_EQ(leftOvers(), QStringList{});
                EXPECT_EQ(readBytes(m_target), save.after);
            }
            if (HasFailure())
                return;
        }
    }
}

// A virus scanner or the indexer opens a file just saved, without letting anyone
// rename it or (in place) write it meanwhile. For a moment the save waits for it; held
// for longer, the save says so and the old data stay, with nothing left behind.
TEST_P(SavesBothWays, AFileHeldByAnotherProgramIsWaitedForAMomentThenSaidToBeInUse)
{
    // Held so that the way of saving meets it: a replace needs the file let go (any
    // sharing but deletion keeps it), a rewrite needs it let written.
    const QString sharing = GetParam() == Way::Replaced ? u"read-write"_s : u"nothing"_s;
    struct Case {
        const char* what;
        int seconds;
        bool lands;
    };
    const Case cases[] = {
        {"held for a second", 1, true},
        {"held for five seconds", 5, false},
    };
    const QByteArray anna = test_support::fileOf(test_support::annaBianchi());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare(m_mario);
        QProcess holder;
        holder.start(kSaver, {u"hold"_s, native(m_target), QString::number(c.seconds), sharing});
        QByteArray said;
        ASSERT_TRUE(waitFor([&] {
                        holder.waitForReadyRead(50);
                        said += holder.readAllStandardOutput();
                        return said.contains("held") || holder.state() == QProcess::NotRunning;
                    }) &&
                    said.contains("held"))
            << holder.readAllStandardError().toStdString();

        const data::Outcome saved = data::MemorizzaDati(m_files, m_target, test_support::annaBianchi());
        holder.kill();
        holder.waitForFinished(kWaitMs);
        if (c.lands) {
            EXPECT_TRUE(saved) << saved.message.toStdString();
            EXPECT_EQ(readBytes(m_target), anna);
        } else {
            EXPECT_EQ(saved.message, u"Impossibile scrivere il file:\r"_s + native(m_target) + u'\r' + kInUse);
            EXPECT_EQ(readBytes(m_target), m_mario);
        }
        EXPECT_EQ(leftOvers(), QStringList{}) << "nothing of the save, nor of Windows', is left";
    }
}

// A file made hidden or read-only in its properties stays so: a hidden one is saved
// and still hidden, a read-only one is never written, though its folder may take a
// file in its place.
TEST_P(SavesBothWays, ASaveKeepsTheAttributesOfTheDataFile)
{
    const std::wstring target = native(m_target).toStdWString();
    const QByteArray anna = test_support::fileOf(test_support::annaBianchi());

    prepare(m_mario);
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    const data::Outcome hidden = data::MemorizzaDati(m_files, m_target, test_support::annaBianchi());
    EXPECT_TRUE(hidden) << hidden.message.toStdString();
    EXPECT_EQ(readBytes(m_target), anna);
    EXPECT_TRUE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN) << "still hidden";

    prepare(m_mario);
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const data::Outcome readOnly = data::MemorizzaDati(m_files, m_target, test_support::annaBianchi());
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readOnly.message, u"Impossibile scrivere il file:\r"_s + native(m_target) + u"\rPermesso negato"_s);
    EXPECT_EQ(readBytes(m_target), m_mario);
    EXPECT_EQ(leftOvers(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(BothWays, SavesBothWays, ::testing::Values(Way::Replaced, Way::InPlace),
                         [](const ::testing::TestParamInfo<Way>& way) {
                             return way.param == Way::Replaced ? std::string("ReplacedInOneStep")
                                                               : std::string("RewrittenInPlace");
                         });

class ReplacedSaves : public WindowsSaves {
protected:
    void SetUp() override { begin(Way::Replaced); }
};

// A data file that is a link (made on the Linux side, where Wine shows it as the file
// it names) is saved into the file it names, and stays a link.
TEST_F(ReplacedSaves, ThroughALinkTheFileItNamesIsSaved)
{
    if (linuxPathOf(m_folder).isEmpty())
        GTEST_SKIP() << "not under Wine: no Linux link to make";
    ASSERT_TRUE(QDir(m_root.path()).mkdir(u"dati"_s));
    const QString named = m_root.filePath(u"dati/Tessola.ini"_s);
    ASSERT_TRUE(writeBytes(named, m_mario));
    ASSERT_EQ(
        runOnLinux({u"ln"_s, u"-s"_s, linuxPathOf(named), linuxPathOf(m_folder) + u"/Tessola.ini"_s}, m_root.path()),
        0);
    ASSERT_EQ(readBytes(m_target), m_mario) << "the link names the file";

    const data::Outcome saved = data::MemorizzaDati(m_files, m_target, test_support::annaBianchi());
    EXPECT_TRUE(saved) << saved.message.toStdString();
    EXPECT_EQ(readBytes(named), test_support::fileOf(test_support::annaBianchi()));
    EXPECT_EQ(runOnLinux({u"test"_s, u"-L"_s, linuxPathOf(m_folder) + u"/Tessola.ini"_s}, m_root.path()), 0)
        << "still a link";
    EXPECT_EQ(entries(m_folder), QStringList{u"Tessola.ini"_s});
    EXPECT_EQ(entries(m_root.filePath(u"dati"_s)), QStringList{u"Tessola.ini"_s});
}

// Two copies of the program saving in place at once: the second never writes while
// the first holds the file, or the first's cut would take the second's last lines.
// It waits a moment, then says the file is in use, and nothing of it lands.
TEST_F(InPlaceSaves, ASecondSaverWaitsForTheFirstAndThenChangesNothing)
{
    prepare(m_mario);
    QProcess first;
    first.start(kSaver, {u"--pause-at"_s, QString::number(int(SaveStep::Locked)), u"memorizza"_s, m_target});
    QByteArray said;
    ASSERT_TRUE(waitFor([&] {
                    first.waitForReadyRead(50);
                    said += first.readAllStandardOutput();
                    return said.contains("pausa") || first.state() == QProcess::NotRunning;
                }) &&
                said.contains("pausa"))
        << first.readAllStandardError().toStdString();

    const data::Outcome second = data::copyDataFile(m_files, m_root.filePath(u"trenta.tsl"_s), m_target);
    EXPECT_EQ(second.message, u"Impossibile scrivere il file:\r"_s + native(m_target) + u'\r' + kInUse);
    EXPECT_EQ(readBytes(m_target), m_mario);
    first.kill();
    first.waitForFinished(kWaitMs);
    EXPECT_EQ(readBytes(m_target), m_mario);

    // With the first one gone, its lock is gone with it.
    const data::Outcome again = data::copyDataFile(m_files, m_root.filePath(u"trenta.tsl"_s), m_target);
    EXPECT_TRUE(again) << again.message.toStdString();
    EXPECT_EQ(readBytes(m_target), m_thirty);
}

}  // namespace
