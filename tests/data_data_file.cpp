/*
 * Exercises loading and saving the thirteen-line data file on real files: eleven text fields, then
 * the rows and columns texts. The tests write a file, either with the program's own save or byte
 * by byte, load it back and compare the values, the raw bytes, the error message and the raw lines
 * kept in Linea. One set of numbered files and one Linea serve every load within a test, so what
 * an earlier load left behind can show in a later one. A second fixture starts with an old data
 * file in place and checks that a failed write leaves it whole.
 */
#include "data_file.h"
#include "faults_child.h"
#include "sample_data.h"
#include "system_reason.h"
#include "test_support.h"
#include "windows1252.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

using data::Linea;
using data::NumberedFiles;
using data::Outcome;
using data::PersonalData;
using test_support::fixture;
using test_support::readBytes;
using test_support::writeBytes;
using namespace Qt::Literals::StringLiterals;

using test_support::marioRossi;
using test_support::stale;

namespace {

// Ends each value with CR LF, the last one too, so the number of values is the number of lines:
// three values make a three-line file.
QByteArray lines(std::initializer_list<const char*> values)
{
    QByteArray bytes;
    for (const char* value : values)
        bytes += QByteArray(value) + "\r\n";
    return bytes;
}

// Each test gets its own temporary folder and starts with number 1 free. Loads and saves go
// through m_files, and number 1 must be closed again after each of them, whether it worked or
// failed.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Passes the fixture's own Linea, so lines left by one load are still there when the next
    // begins; the short-file test depends on that.
    Outcome load(const QString& file, PersonalData& values)
    {
        return data::CaricaDatiDiDefault(m_files, file, m_linea, values);
    }
    // Takes the starting values by copy and returns what the load made of them. With no second
    // argument it starts from stale(), so a text the reader leaves alone comes back as stale()'s
    // own, which is how tests tell "kept" from "emptied".
    PersonalData loaded(const QString& file, PersonalData values = stale())
    {
        const Outcome outcome = load(file, values);
        EXPECT_TRUE(outcome) << outcome.message.toStdString();
        EXPECT_FALSE(m_files.isOpen(1));
        return values;
    }
    Outcome save(const QString& file, const PersonalData& values) { return data::MemorizzaDati(m_files, file, values); }

    // Declared first and so destroyed last: the folder is removed only after m_files is gone.
    QTemporaryDir m_dir;
    NumberedFiles m_files;
    Linea m_linea;
};

TEST_F(DataFileTest, WhatIsWrittenIsReadBackUnchanged)
{
    PersonalData atTheLimits;
    // Thirteen characters, from bytes at both ends of the upper half of the code page, with a tab
    // and with 0x81 and 0x9D, to which Windows-1252 assigns no character. Ten repeats give 130,
    // cut below to what each field holds.
    const QString codePage = data::fromWindows1252(QByteArray("\x80\x8A\x9F\xA0\xC0\xE8\xFF\x81\x9D\x09 az"));
    for (int i = 0; i < data::kFieldCount; ++i)
        atTheLimits.campi[i] = codePage.repeated(10).left(data::kFieldLimits[i]);
    // Not a number on purpose: the file carries the rows and columns as text, and a reader that
    // converted them would lose this one.
    atTheLimits.righe = u"abc"_s;
    // 260 characters, which must stay within kLayoutTextLimit, or the load would cut them and the
    // comparison fail.
    atTheLimits.colonne = codePage.repeated(20);

    // Spaces at either end belong to the value, so a reader or writer that trimmed would fail
    // here. The empty columns text must come back empty, not as the default 2.
    PersonalData spaces = marioRossi();
    spaces.campi[0] = u"  "_s;
    spaces.campi[1] = u" Mario"_s;
    spaces.campi[2] = u"Rossi "_s;
    spaces.campi[10] = u" www.example.it "_s;
    spaces.righe = u" 6"_s;
    spaces.colonne = u""_s;

    for (const PersonalData& values : {PersonalData{}, marioRossi(), atTheLimits, spaces}) {
        // The same name is used for all four, so from the second on the save replaces an existing
        // file and nothing of the earlier text may remain.
        ASSERT_TRUE(save(path("Tessola.ini"), values));
        EXPECT_FALSE(m_files.isOpen(1));
        EXPECT_EQ(readBytes(path("Tessola.ini")).count("\r\n"), data::kFileLines);
        EXPECT_EQ(loaded(path("Tessola.ini")), values);
        EXPECT_EQ(loaded(path("Tessola.ini")), values);  // a second read gives the same window
    }
}

TEST_F(DataFileTest, AnEmptyWindowIsTwentyEightBytes)
{
    // Eleven empty lines make 22 bytes; the default 6 and 2 with their terminators add 3 each, 28
    // in all.
    ASSERT_TRUE(save(path("Tessola.ini"), PersonalData{}));
    EXPECT_EQ(readBytes(path("Tessola.ini")), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n6\r\n2\r\n");
}

TEST_F(DataFileTest, TextIsWrittenInWindows1252WhenItFitsAndInUtf8WhenItDoesNot)
{
    // Every text in the code page: one byte a character, as files have always been.
    PersonalData values;
    // In Windows-1252 è is E8, € is 80 and ì is EC, one byte each. The same texts stay in place
    // for the UTF-8 cases below, where they take two, three and two bytes, which shows that the
    // whole file changes encoding and not just the field that needs it.
    values.campi[3] = u"Caffè da 2€"_s;
    values.campi[6] = u"Forlì"_s;
    ASSERT_TRUE(save(path("Tessola.ini"), values));
    EXPECT_EQ(readBytes(path("Tessola.ini")),
              "\r\n\r\n\r\nCaff\xE8 da 2\x80\r\n\r\n\r\nForl\xEC\r\n\r\n\r\n\r\n\r\n6\r\n2\r\n");

    // One character outside it, in any field: the whole file in UTF-8 after its mark,
    // the same thirteen lines, and every text read back as typed.
    const QString outside[] = {u"Łódź"_s, u"Москва"_s, u"Ř"_s, u"القاهرة"_s, u"😀"_s, u"\uFEFF\uFEFFinizio"_s};
    // The last text begins with U+FEFF twice, the character whose UTF-8 bytes form the mark. Away
    // from the start of the file it is ordinary text, and both must come back.
    for (const QString& text : outside) {
        SCOPED_TRACE(text.toStdString());
        values.campi[9] = text;
        ASSERT_TRUE(save(path("Tessola.ini"), values));
        const QByteArray bytes = readBytes(path("Tessola.ini"));
        EXPECT_EQ(bytes, "\xEF\xBB\xBF\r\n\r\n\r\nCaff\xC3\xA8 da 2\xE2\x82\xAC\r\n\r\n\r\nForl\xC3\xAC\r\n\r\n\r\n" +
                             text.toUtf8() + "\r\n\r\n6\r\n2\r\n");
        EXPECT_EQ(loaded(path("Tessola.ini")), values);
    }
}

TEST_F(DataFileTest, AFileThatBeginsWithTheUtf8MarkIsReadAsUtf8AndOnlyThatOne)
{
    // The literal is split after the mark because D is a hexadecimal digit: joined, \xBFD would be
    // read as a single escape.
    const QByteArray utf8 = "\xEF\xBB\xBF"
                            "Dott.\r\nJi\xC5\x99\xC3\xAD\r\n";
    ASSERT_TRUE(writeBytes(path("utf8.tsl"), utf8));
    const PersonalData values = loaded(path("utf8.tsl"));
    EXPECT_EQ(values.campi[0], u"Dott."_s) << "the mark is not part of the title";
    EXPECT_EQ(values.campi[1], u"Jiří"_s);

    // The same bytes without the mark are an old file: one byte a character.
    ASSERT_TRUE(writeBytes(path("ansi.tsl"), utf8.mid(3)));
    // C5 99 C3 AD, two letters in UTF-8, become four characters here: Å, ™, Ã and the soft hyphen
    // U+00AD.
    EXPECT_EQ(loaded(path("ansi.tsl")).campi[1], u"JiÅ™Ã\u00AD"_s);
}

TEST_F(DataFileTest, ACarriageReturnInAValueNeverSplitsItsLine)
{
    // Whatever the window holds, the file has thirteen lines and reads back in place.
    PersonalData values;
    // A reader ends a line at any CR, so one written inside a value would push every later field
    // down a line. The CR is dropped and the rest kept: L1 CR L2 becomes L1L2, A CR LF B keeps its
    // LF, and a CR alone leaves an empty line.
    values.campi[0] = u"L1\rL2"_s;
    values.campi[1] = u"A\r\nB"_s;
    values.campi[2] = u"\r"_s;
    values.righe = u"3\r"_s;
    ASSERT_TRUE(save(path("Tessola.ini"), values));
    EXPECT_EQ(readBytes(path("Tessola.ini")), "L1L2\r\nA\nB\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n3\r\n2\r\n");
    const PersonalData back = loaded(path("Tessola.ini"));
    EXPECT_EQ(back.campi[0], u"L1L2"_s);
    EXPECT_EQ(back.campi[1], u"A\nB"_s) << "a lone LF stays in its value, as a file brings it";
    EXPECT_EQ(back.righe, u"3"_s);
    EXPECT_EQ(back.colonne, u"2"_s);
}

TEST_F(DataFileTest, AFileOfTheOldProgramIsRead)
{
    EXPECT_EQ(loaded(fixture("mario_rossi.tsl")), marioRossi());
    // Linea follows the order of the file, so index 6 is the line of campi[6].
    EXPECT_EQ(m_linea[6], u"Forlì"_s);
}

TEST_F(DataFileTest, CrAloneAndAMissingLastTerminatorEndLinesToo)
{
    EXPECT_EQ(loaded(fixture("solo_cr.tsl")), marioRossi());
    EXPECT_EQ(loaded(fixture("senza_terminatore.tsl")), marioRossi());
    // Index 12 is the thirteenth line, the columns, the one that has no terminator in this file.
    EXPECT_EQ(m_linea[12], u"2"_s);
}

TEST_F(DataFileTest, LineFeedsAloneMakeOneLongLine)
{
    const PersonalData values = loaded(fixture("solo_lf.tsl"));
    // LF does not end a line, so the whole file is line one: 5+1+5+1+5+1+2 characters make the 20
    // kept. With no twelfth or thirteenth line, the rows and columns stay as they were before the
    // load.
    EXPECT_EQ(values.campi[0], u"Dott.\nMario\nRossi\nPe"_s);  // cut to the title's 20
    for (int i = 1; i < data::kFieldCount; ++i)
        EXPECT_TRUE(values.campi[i].isEmpty()) << i;
    EXPECT_EQ(values.righe, stale().righe);
    EXPECT_EQ(values.colonne, stale().colonne);
    EXPECT_EQ(m_linea[0], values.campi[0]) << "Linea keeps what the field holds of its line";
}

TEST_F(DataFileTest, OnlyTheFirst21LinesAreReadAndTheFirst13Used)
{
    const PersonalData values = loaded(fixture("trenta_righe.tsl"));
    for (int i = 0; i < data::kFieldCount; ++i)
        EXPECT_EQ(values.campi[i], u"L%1"_s.arg(i + 1));
    EXPECT_EQ(values.righe, u"L12"_s);
    EXPECT_EQ(values.colonne, u"L13"_s);
    // Linea has room for 21 lines, so L14 to L21 are kept in it though no field shows them, and
    // L22 onwards is never stored.
    for (int i = 0; i < data::kLineaSize; ++i)
        EXPECT_EQ(m_linea[i], u"L%1"_s.arg(i + 1));
}

TEST_F(DataFileTest, FieldsAreCutToTheirLimitsAndComboTextsToTheLayoutTextsLimit)
{
    // Lines are taken as they are: the key filters do not apply, only the length limits.
    const QByteArray seventy(70, 'w');
    const QByteArray longCombo(data::kLayoutTextLimit + 5, '7');
    QByteArray file;
    // Index 5 is the postcode, given seven letters to be cut to five; the other lines get 70
    // characters.
    for (int i = 0; i < data::kFieldCount; ++i)
        file += (i == 5 ? QByteArray("ABCDEFG") : seventy) + "\r\n";
    file += "sei\r\n" + longCombo + "\r\n";
    ASSERT_TRUE(writeBytes(path("lunghe.tsl"), file));

    const PersonalData values = loaded(path("lunghe.tsl"));
    EXPECT_EQ(values.campi[10], QString(60, u'w'));  // the web site's limit
    EXPECT_EQ(values.campi[5], u"ABCDE"_s);
    // The expected size is the smaller of the limit and the line's length, so a field with room
    // for the whole line must keep all of it.
    for (int i = 0; i < data::kFieldCount; ++i)
        EXPECT_EQ(values.campi[i].size(), std::min<qsizetype>(data::kFieldLimits[i], i == 5 ? 7 : 70)) << i;
    EXPECT_EQ(values.righe, u"sei"_s);
    EXPECT_EQ(values.colonne, QString::fromLatin1(longCombo.left(data::kLayoutTextLimit)));
    EXPECT_EQ(m_linea[10], QString(60, u'w')) << "Linea keeps what the field holds of its line";
}

TEST_F(DataFileTest, ACutNeverKeepsHalfACharacter)
{
    // The postcode's limit is 5 code units; an emoji is two of them.
    struct Case {
        QString line;
        QString field;
    };
    // Code units in the four lines: 4+2, where a cut at 5 would split the pair, so only 4 remain;
    // 3+2, an exact fit; 3+2+1, cut just after the pair; 5+2, cut just before it.
    const Case cases[] = {
        {u"1234😀"_s, u"1234"_s},
        {u"123😀"_s, u"123😀"_s},
        {u"123😀9"_s, u"123😀"_s},
        {u"12345😀"_s, u"12345"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        PersonalData values;
        values.campi[5] = c.line;
        ASSERT_TRUE(save(path("Tessola.ini"), values));
        const PersonalData read = loaded(path("Tessola.ini"));
        EXPECT_EQ(read.campi[5], c.field);
        // Half a surrogate pair has no valid UTF-8 form, so a field cut through one would change
        // on this second round.
        ASSERT_TRUE(save(path("Tessola.ini"), read));
        EXPECT_EQ(loaded(path("Tessola.ini")), read) << "saved again, it reads back the same";
    }
}

TEST_F(DataFileTest, AShortFileEmptiesTheFieldsItHasNoLineFor)
{
    // Fills Linea with 21 known lines, so that a reader taking missing fields from it would show
    // L4 and onwards below.
    loaded(fixture("trenta_righe.tsl"));
    ASSERT_TRUE(writeBytes(path("corto.tsl"), lines({"Ing.", "Anna", "Bianchi"})));

    // The inner load runs first and supplies the window as the thirty-line file left it; the
    // three-line file is then read over those values.
    PersonalData values = loaded(path("corto.tsl"), loaded(fixture("trenta_righe.tsl")));
    EXPECT_EQ(values.campi[0], u"Ing."_s);
    EXPECT_EQ(values.campi[1], u"Anna"_s);
    EXPECT_EQ(values.campi[2], u"Bianchi"_s);
    for (int i = 3; i < data::kFieldCount; ++i)
        EXPECT_TRUE(values.campi[i].isEmpty()) << "field " << i << " shows " << values.campi[i].toStdString();
    EXPECT_EQ(values.righe, u"L12"_s);  // the combo boxes keep theirs
    EXPECT_EQ(values.colonne, u"L13"_s);
    // Linea itself keeps the earlier file's lines past this file's last.
    EXPECT_EQ(m_linea[2], u"Bianchi"_s);
    // The fields were emptied although these lines still stand in Linea, so Linea must not be
    // taken as a picture of the last file read.
    for (int i = 3; i < data::kLineaSize; ++i)
        EXPECT_EQ(m_linea[i], u"L%1"_s.arg(i + 1));

    // Twelve lines: the rows line is there, the columns line is not.
    QByteArray twelve = lines({"", "", "", "", "", "", "", "", "", "", "", "3"});
    ASSERT_TRUE(writeBytes(path("dodici.tsl"), twelve));
    values = loaded(path("dodici.tsl"), marioRossi());
    EXPECT_EQ(values.righe, u"3"_s);
    EXPECT_EQ(values.colonne, u"2"_s);
    EXPECT_TRUE(values.campi[0].isEmpty());

    ASSERT_TRUE(writeBytes(path("vuoto.tsl"), ""));
    // An empty file has no lines at all: the eleven fields are emptied, the rows and columns stay,
    // and Linea is untouched.
    const Linea before = m_linea;
    values = loaded(path("vuoto.tsl"), marioRossi());
    PersonalData expected;
    expected.righe = marioRossi().righe;
    expected.colonne = marioRossi().colonne;
    EXPECT_EQ(values, expected);
    EXPECT_EQ(m_linea, before);
}

TEST_F(DataFileTest, AFailedReadChangesNothingAndLeavesNoFileOpen)
{
    // Gives Linea known contents, so that a failed load that cleared or overwrote it would be
    // noticed.
    loaded(fixture("trenta_righe.tsl"));
    const Linea before = m_linea;
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("cartella"));
    for (const QString& name : {u"manca.tsl"_s, u"cartella"_s}) {
        PersonalData values = marioRossi();
        const Outcome outcome = load(path(name), values);
        EXPECT_EQ(outcome.kind, Outcome::Kind::Failed);
        EXPECT_TRUE(outcome.message.startsWith(u"Impossibile leggere il file:\r"_s +
                                               QDir::toNativeSeparators(path(name)) + u'\r'))
            << outcome.message.toStdString();
        EXPECT_EQ(values, marioRossi());
        EXPECT_EQ(m_linea, before);
        EXPECT_FALSE(m_files.isOpen(1));
    }
}

TEST_F(DataFileTest, AFileWithoutReadPermissionFails)
{
    ASSERT_TRUE(writeBytes(path("chiuso.tsl"), lines({"x"})));
    ASSERT_TRUE(QFile::setPermissions(path("chiuso.tsl"), QFileDevice::WriteOwner));
    // Root reads a file whatever its mode, so the test first tries for itself and is skipped if
    // the open succeeds.
    QFile probe(path("chiuso.tsl"));
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads files without read permission";
    PersonalData values = marioRossi();
    const Outcome outcome = load(path("chiuso.tsl"), values);
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(outcome.message.contains(QDir::toNativeSeparators(path("chiuso.tsl"))));
    EXPECT_EQ(values, marioRossi());
    EXPECT_FALSE(m_files.isOpen(1));
}

class FailedWriteTest : public DataFileTest {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        ASSERT_TRUE(writeBytes(path("Tessola.ini"), m_old));
    }
    // The write failed, said so with the path, and left the old file whole.
    void expectFailedAndOldFileWhole(const Outcome& outcome, const QString& target)
    {
        // The target may be another path, but the file checked for damage is always Tessola.ini,
        // the one SetUp wrote.
        EXPECT_EQ(outcome.kind, Outcome::Kind::Failed);
        EXPECT_TRUE(
            outcome.message.startsWith(u"Impossibile scrivere il file:\r"_s + QDir::toNativeSeparators(target) + u'\r'))
            << outcome.message.toStdString();
        EXPECT_FALSE(m_files.isOpen(1));
        EXPECT_EQ(readBytes(path("Tessola.ini")), m_old);
    }

    // Read while the fixture is being constructed, before SetUp writes it into the folder.
    const QByteArray m_old = readBytes(fixture("mario_rossi.tsl"));
};

TEST_F(FailedWriteTest, TargetThatCannotBeWritten)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("cartella"));
    expectFailedAndOldFileWhole(save(path("cartella"), PersonalData{}), path("cartella"));
    // Here the parent is itself an ordinary file, so no file can be made under it.
    expectFailedAndOldFileWhole(save(path("Tessola.ini/Tessola.ini"), PersonalData{}), path("Tessola.ini/Tessola.ini"));
    EXPECT_TRUE(QFileInfo(path("cartella")).isDir());
}

TEST_F(FailedWriteTest, ReadOnlyFolderOrFile)
{
    // The execute bit lets names inside the folder be reached; without the write bit none can be
    // created, renamed or removed.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    const auto writable = readOnly | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), readOnly));
    if (QFile probe(path("prova")); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        // Write permission must return before the skip, or the temporary folder could not be
        // emptied at the end.
        QFile::setPermissions(m_dir.path(), writable);
        GTEST_SKIP() << "this user writes regardless of permissions";
    }
    // The file itself may be written: it is rewritten in place.
    EXPECT_TRUE(save(path("Tessola.ini"), PersonalData{}));
    EXPECT_EQ(readBytes(path("Tessola.ini")), QByteArray("\r\n").repeated(11) + "6\r\n2\r\n");
    ASSERT_TRUE(writeBytes(path("Tessola.ini"), m_old));
    // Now the other way round: the folder can be written and the file cannot. On Unix a rename
    // would replace a read-only file all the same, so the save has to respect the file's own
    // permission and refuse.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), writable));

    ASSERT_TRUE(QFile::setPermissions(path("Tessola.ini"), QFileDevice::ReadOwner));
    expectFailedAndOldFileWhole(save(path("Tessola.ini"), PersonalData{}), path("Tessola.ini"));
    // Hidden files are listed too, so that a leftover temporary file with a leading dot would be
    // seen.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tessola.ini"});
}

TEST_F(FailedWriteTest, NamesWithNoRoomForATemporaryNameBesideThemAreStillWritten)
{
    // The temporary file beside a target has a longer name than the target. Where that
    // name does not fit, a new file is made and an old one rewritten directly; a name
    // the file system itself cannot hold is refused with its own reason.
    PersonalData values;
    values.campi[2] = u"Rossi"_s;
    // The four characters of .tsl are part of the length; 255 is the longest name that common
    // Linux file systems hold.
    for (const int length : {249, 250, 255}) {
        SCOPED_TRACE(length);
        const QString target = path(QString(length - 4, u'n') + u".tsl"_s);
        ASSERT_TRUE(save(target, values)) << "a new file";
        // Changes the text between the two saves, so the load below proves that the second one
        // reached the file. It is cleared at the end for the next length.
        values.campi[1] = u"Mario"_s;
        const Outcome again = save(target, values);
        ASSERT_TRUE(again) << "an existing file: " << again.message.toStdString();
        EXPECT_EQ(loaded(target).campi[1], u"Mario"_s);
        values.campi[1].clear();
    }
    // Three targets and the Tessola.ini from SetUp.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4) << "no temporary file left";

    // 252+4 is 256, one more than a name may have.
    const QString tooLong = path(QString(252, u'n') + u".tsl"_s);
    const Outcome refused = save(tooLong, values);
    EXPECT_EQ(refused.kind, Outcome::Kind::Failed);
    EXPECT_EQ(refused.message, u"Impossibile scrivere il file:\r"_s + QDir::toNativeSeparators(tooLong) + u'\r' +
                                   data::systemReason(ENAMETOOLONG));

    // A path within a few bytes of the system's limit.
    QString folder = m_dir.path();
    // Each turn adds 201 characters and the loop stops at 3849 or more, so the folder ends at 4049
    // at most and leaves between 40 and 240 letters for the file's name, well inside the limit of
    // a single name.
    while (folder.size() < 4094 - 5 - 240)
        folder += u'/' + QString(200, u'c');
    ASSERT_TRUE(QDir().mkpath(folder));
    // The 5 stands for the slash and .tsl, which brings the path to 4094. Linux allows 4096 with
    // the closing NUL, so only one more character would fit and a longer temporary name does not.
    const QString deep = folder + u'/' + QString(4094 - 5 - folder.size(), u'p') + u".tsl"_s;
    ASSERT_EQ(QFile::encodeName(deep).size(), 4094);
    ASSERT_TRUE(save(deep, values)) << "a new file";
    ASSERT_TRUE(save(deep, values)) << "an existing file";
    EXPECT_EQ(loaded(deep).campi[2], u"Rossi"_s);
}

#ifdef Q_OS_UNIX
TEST_F(FailedWriteTest, WriteThatFailsPartWay)
{
    PersonalData values = marioRossi();
    values.campi[9] = QString(50, u'e');
    values.righe = QString(100000, u'6');  // more than any write buffer: fails while writing
    // One short text and one long: a failure has to be reported both when it comes in the middle
    // of writing and when it shows only as buffered bytes go out.
    for (const PersonalData& big : {marioRossi(), values}) {
        Outcome outcome;
        {
            // Held in an inner block, so the limit's object is gone before the checks run; the
            // outcome is declared outside to outlive it.
            const faults::FileSizeLimit limit(40);
            ASSERT_TRUE(limit.isSet());
            outcome = save(path("Tessola.ini"), big);
        }
        expectFailedAndOldFileWhole(outcome, path("Tessola.ini"));
        EXPECT_TRUE(outcome.message.endsWith(u'\r' + data::systemReason(EFBIG))) << outcome.message.toStdString();
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tessola.ini"});
    }
}
#endif

TEST_F(DataFileTest, EmptyLinesAfterTheThirteenthChangeNothingTheUserSees)
{
    // What a shorter text rewritten in place holds until its cut: the text, then empty
    // lines to the old length, one of them ended by a CR alone when that length is odd.
    // Read at start-up or by --pdf, and copied by Carica, it gives the same data.
    for (const QByteArray& text : {test_support::fileOf(marioRossi()),
                                   lines({"\xEF\xBB\xBFŁódź", "", "", "", "", "", "", "", "", "", "", "4", "1"})}) {
        // The paddings are 180 and 181 bytes, one even and one odd. Both go far past the 21 lines
        // a load takes in.
        for (const QByteArray& padding : {QByteArray("\r\n").repeated(90), "\r" + QByteArray("\r\n").repeated(90)}) {
            SCOPED_TRACE(padding.size());
            ASSERT_TRUE(writeBytes(path("testo.tsl"), text));
            ASSERT_TRUE(writeBytes(path("riempito.tsl"), text + padding));
            const PersonalData values = loaded(path("testo.tsl"));
            EXPECT_EQ(loaded(path("riempito.tsl")), values);
            ASSERT_TRUE(data::copyDataFile(m_files, path("riempito.tsl"), path("Tessola.ini")));
            EXPECT_EQ(loaded(path("Tessola.ini")), values);
            // The comparison is repeated from other starting values: a text that the load merely
            // left alone would differ between the two starts.
            EXPECT_EQ(loaded(path("Tessola.ini"), marioRossi()), loaded(path("testo.tsl"), marioRossi()));
        }
    }
}

TEST_F(DataFileTest, HugeLineAndBinaryBytesAreRead)
{
    // Twenty megabytes without a line break: one line, the title's first 20 characters.
    QByteArray huge(20 * 1024 * 1024, 'x');
    huge[0] = 'T';
    ASSERT_TRUE(writeBytes(path("enorme.tsl"), huge));
    PersonalData values = loaded(path("enorme.tsl"));
    EXPECT_EQ(values.campi[0], u"T"_s + QString(19, u'x'));
    EXPECT_TRUE(values.campi[1].isEmpty());
    EXPECT_EQ(m_linea[0], values.campi[0]) << "no more of the line kept than the field holds";

    // Every byte value but CR, NUL bytes first, one CR LF at byte 108.
    QByteArray binary;
    // 37 is odd, so any 256 turns in a row give each byte value once, and 4096 turns give sixteen
    // rounds. CR is replaced by NUL because it would end the line.
    for (int i = 0; i < 4096; ++i) {
        const char byte = char(i * 37);
        binary.append(byte == '\r' ? '\0' : byte);
    }
    // Inserted at 100, then moved to 108 by the eight NULs put in front, so the second line begins
    // at byte 110.
    binary.insert(100, "\r\n");
    binary.insert(0, QByteArray(8, '\0'));
    ASSERT_TRUE(writeBytes(path("binario.bin"), binary));
    values = loaded(path("binario.bin"));
    // Eight NULs and the next twelve bytes make the title's 20: a NUL counts as a character and
    // does not end the text.
    EXPECT_EQ(values.campi[0], QString(8, QChar(0)) + data::fromWindows1252(binary.mid(8, 12)));
    EXPECT_EQ(values.campi[1], data::fromWindows1252(binary.mid(110, 25)));
    EXPECT_EQ(m_linea[1], values.campi[1]);
}

}  // namespace
