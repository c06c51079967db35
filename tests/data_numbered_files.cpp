/*
 * Puts numbered files 1 and 2 to work on real files in a fresh temporary folder and checks both
 * the returned Outcome and what is left on disk. The usual path is to write an input, open it
 * under a number, move lines, then close or discard the number; output reaches its target name
 * only at the close, so tests look at the target on both sides of it. Two further fixtures reuse
 * the same folder and object: one copies lines between numbers it has opened, the other copies a
 * whole data file and checks that both numbers end up closed. Tests that change the current
 * folder, which the whole process shares, put it back.
 */
#include "data_file.h"
#include "numbered_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

using data::NumberedFiles;
using data::Outcome;
using test_support::entries;
using test_support::readBytes;
using test_support::writeBytes;
using namespace Qt::Literals::StringLiterals;

namespace {

// Loops on atEnd() because a read past the end is itself a failure. A failed read marks the test
// as failed and returns the lines gathered so far; without the break, a failure that leaves
// atEnd() false would loop forever.
QStringList readAllLines(NumberedFiles& files, int number)
{
    QStringList lines;
    QString line;
    while (!files.atEnd(number)) {
        const Outcome read = files.readLine(number, line);
        if (!read) {
            ADD_FAILURE() << read.message.toStdString();
            break;
        }
        lines << line;
    }
    return lines;
}

class NumberedFilesTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a folder that
    // was not created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Declared before m_files, so it is destroyed after it: the files are let go before the folder
    // is removed.
    QTemporaryDir m_dir;
    NumberedFiles m_files;
};

TEST_F(NumberedFilesTest, LinesEndAtCrLfOrAtACrAlone)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    // A CR ends a line at once and takes a following LF with it. In "uno\r\r\ndue" the first CR is
    // followed by another CR, so it ends "uno" alone; the second pairs with the LF and ends an
    // empty line; "due" ends with the data. No bytes give no lines, yet a single CR gives one
    // empty line. The last case passes its length, 6, because a plain literal would stop at the
    // first NUL; its final NUL is a line of one character.
    const Case cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"\r", {""}},
        {"uno\r\ndue\r\n", {"uno", "due"}},
        {"uno\rdue\r", {"uno", "due"}},
        {"uno\r\ndue", {"uno", "due"}},  // the last line has no terminator
        {"uno\ndue\n", {"uno\ndue\n"}},  // a lone LF stays in the line
        {"uno\n\r\n", {"uno\n"}},
        {"uno\r\r\ndue", {"uno", "", "due"}},
        {"\r\n\r\n  \r\n", {"", "", "  "}},
        {QByteArray("a\0b\r\n\0", 6), {u"a"_s + QChar(0) + u"b"_s, QString(QChar(0))}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeBytes(path("in"), c.bytes));
        ASSERT_TRUE(m_files.openInput(1, path("in")));
        EXPECT_EQ(readAllLines(m_files, 1), c.lines) << c.bytes.toStdString();
        EXPECT_TRUE(m_files.close(1));
    }
}

TEST_F(NumberedFilesTest, ReadingPastTheEndFails)
{
    // One byte and no terminator: the first read uses up the file, so atEnd() must turn true at
    // once and a second read must fail, not hand back an extra empty line.
    ASSERT_TRUE(writeBytes(path("in"), "x"));
    ASSERT_TRUE(m_files.openInput(1, path("in")));
    QString line;
    ASSERT_TRUE(m_files.readLine(1, line));
    EXPECT_TRUE(m_files.atEnd(1));
    EXPECT_FALSE(m_files.readLine(1, line));
}

TEST_F(NumberedFilesTest, OutputLinesEndInCrLfAndLandOnClose)
{
    // The old content tells the possible mistakes apart: emptying the file at opening, appending
    // to it, or writing through it before the close.
    ASSERT_TRUE(writeBytes(path("out"), "old\r\n"));
    ASSERT_TRUE(m_files.openOutput(2, path("out")));
    // In Windows-1252 these characters are the single bytes E8 and 80, with the space between
    // them. The null string that follows must still give a bare CR LF, and the third line keeps
    // its outer spaces and its LF.
    ASSERT_TRUE(m_files.writeLine(2, u"è €"_s));
    ASSERT_TRUE(m_files.writeLine(2, QString()));
    ASSERT_TRUE(m_files.writeLine(2, u" a\nb "_s));
    EXPECT_EQ(readBytes(path("out")), "old\r\n");  // nothing lands before the close
    ASSERT_TRUE(m_files.close(2));
    EXPECT_FALSE(m_files.isOpen(2));
    EXPECT_EQ(readBytes(path("out")), "\xE8 \x80\r\n\r\n a\nb \r\n");
    // The folder holds the target alone, so whatever held the bytes before the close is gone.
    EXPECT_EQ(entries(m_dir.path()), QStringList{"out"});
}

TEST_F(NumberedFilesTest, DiscardLeavesTheTargetAsItWas)
{
    ASSERT_TRUE(writeBytes(path("out"), "old\r\n"));
    ASSERT_TRUE(m_files.openOutput(1, path("out")));
    ASSERT_TRUE(m_files.writeLine(1, u"new"_s));
    m_files.discard(1);
    EXPECT_FALSE(m_files.isOpen(1));
    EXPECT_EQ(readBytes(path("out")), "old\r\n");

    // The same with a target that never existed: discarding must not create it, so the folder
    // still lists only "out".
    ASSERT_TRUE(m_files.openOutput(1, path("new")));
    m_files.discard(1);
    EXPECT_EQ(entries(m_dir.path()), QStringList{"out"});
}

TEST_F(NumberedFilesTest, ClosingANumberThatIsNotOpenDoesNothing)
{
    // 1 and 2 are valid numbers, so closing them while unopened succeeds; numbers out of range are
    // refused instead, as the next test checks.
    EXPECT_TRUE(m_files.close(1));
    EXPECT_TRUE(m_files.close(2));
    m_files.discard(2);
    m_files.closeAll();
    EXPECT_FALSE(m_files.isOpen(1));
    // A number that is not open counts as at its end, so a loop like the one in readAllLines runs
    // zero times on it.
    EXPECT_TRUE(m_files.atEnd(1));
    // Filled beforehand to show that a failed readLine leaves the caller's string untouched.
    QString line = u"kept"_s;
    EXPECT_FALSE(m_files.readLine(1, line));
    EXPECT_EQ(line, u"kept"_s);
    EXPECT_FALSE(m_files.writeLine(1, u"x"_s));
}

TEST_F(NumberedFilesTest, NumbersOtherThanOneAndTwoAreRefused)
{
    ASSERT_TRUE(writeBytes(path("in"), "x\r\n"));
    // 0 and 3 are the neighbours of the valid range. Here even close() fails, unlike on a valid
    // number that is not open.
    for (int number : {0, 3, -1}) {
        EXPECT_FALSE(m_files.openInput(number, path("in")));
        EXPECT_FALSE(m_files.openOutput(number, path("out")));
        EXPECT_FALSE(m_files.isOpen(number));
        EXPECT_FALSE(m_files.close(number));
    }
    // The refusal has to come before anything is created at the target.
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

TEST_F(NumberedFilesTest, OpeningANumberClosesItFirst)
{
    ASSERT_TRUE(writeBytes(path("a"), "a\r\n"));
    ASSERT_TRUE(writeBytes(path("b"), "b\r\n"));
    ASSERT_TRUE(m_files.openOutput(1, path("out")));
    ASSERT_TRUE(m_files.writeLine(1, u"written"_s));
    // Reopening a number commits its pending output just as close() does; a caller who wants to
    // drop the lines must call discard() first.
    ASSERT_TRUE(m_files.openInput(1, path("a")));  // closing the output lands it
    EXPECT_EQ(readBytes(path("out")), "written\r\n");
    // The input on "a" is still open and unread here; the lines that follow must come from "b"
    // alone, with nothing left over from "a".
    ASSERT_TRUE(m_files.openInput(1, path("b")));
    EXPECT_EQ(readAllLines(m_files, 1), QStringList{"b"});
}

TEST_F(NumberedFilesTest, CloseAllLandsEveryOutput)
{
    ASSERT_TRUE(writeBytes(path("in"), "in\r\n"));
    ASSERT_TRUE(m_files.openInput(1, path("in")));
    ASSERT_TRUE(m_files.openOutput(2, path("out")));
    ASSERT_TRUE(m_files.writeLine(2, u"x"_s));
    // One input and one output are open together, so this covers both kinds: the input is let go
    // and the output replaces its target.
    m_files.closeAll();
    EXPECT_FALSE(m_files.isOpen(1));
    EXPECT_FALSE(m_files.isOpen(2));
    EXPECT_EQ(readBytes(path("out")), "x\r\n");
}

TEST_F(NumberedFilesTest, OutputOnAFileOpenUnderTheOtherNumberFailsAsSameFile)
{
    ASSERT_TRUE(writeBytes(path("a.tsl"), "uno\r\n"));
    // The folder must exist for "sub/.." to resolve on systems that walk each part of a path.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
    std::error_code error;
    // The overload with an error code does not throw when the system refuses links; the test then
    // goes on without that name.
    std::filesystem::create_symlink(QFileInfo(path("a.tsl")).filesystemAbsoluteFilePath(),
                                    QFileInfo(path("link.tsl")).filesystemAbsoluteFilePath(), error);
    const bool haveSymlink = !error;
    // The call clears the error code on success, so a refused symbolic link does not count against
    // the hard link.
    std::filesystem::create_hard_link(QFileInfo(path("a.tsl")).filesystemAbsoluteFilePath(),
                                      QFileInfo(path("hard.tsl")).filesystemAbsoluteFilePath(), error);
    const bool haveHardLink = !error;

    // Four spellings of one path, plus the links where they could be made. Comparing path text is
    // not enough: a hard link is a second name with no path to resolve, so only the identity of
    // the file itself gives it away.
    QStringList sameFiles{path("a.tsl"), m_dir.path() + "/./a.tsl", m_dir.path() + "/sub/../a.tsl",
                          QDir::toNativeSeparators(path("a.tsl"))};
    if (haveSymlink)
        sameFiles << path("link.tsl");
    if (haveHardLink)
        sameFiles << path("hard.tsl");

    for (const QString& target : sameFiles) {
        // Opened anew in each round, because the round reads the input to its end and closes it.
        ASSERT_TRUE(m_files.openInput(1, path("a.tsl")));
        const Outcome opened = m_files.openOutput(2, target);
        EXPECT_EQ(opened.kind, Outcome::Kind::SameFile) << target.toStdString();
        EXPECT_TRUE(opened.message.startsWith(u"Impossibile scrivere il file:\r"_s));
        EXPECT_FALSE(m_files.isOpen(2));
        // The refusal must leave number 1 both open and unread: its single line is still to come.
        EXPECT_EQ(readAllLines(m_files, 1), QStringList{"uno"});  // the input is still there
        EXPECT_TRUE(m_files.close(1));
    }
    EXPECT_EQ(readBytes(path("a.tsl")), "uno\r\n");

    // A relative name, from the current folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    ASSERT_TRUE(m_files.openInput(1, path("a.tsl")));
    const Outcome relative = m_files.openOutput(2, u"a.tsl"_s);
    m_files.closeAll();
    // The folder goes back before the outcome is judged, so the rest of the process does not
    // depend on the result.
    QDir::setCurrent(before);
    EXPECT_EQ(relative.kind, Outcome::Kind::SameFile);
}

TEST_F(NumberedFilesTest, SameFileRuleLeavesOtherTargetsAlone)
{
    ASSERT_TRUE(writeBytes(path("a.tsl"), "uno\r\n"));
    ASSERT_TRUE(writeBytes(path("b.tsl"), "due\r\n"));
    ASSERT_TRUE(m_files.openInput(1, path("a.tsl")));
    EXPECT_TRUE(m_files.openOutput(2, path("b.tsl")));      // another file
    // Number 2 is still open on b.tsl, so this also closes that output first.
    EXPECT_TRUE(m_files.openOutput(2, path("nuovo.tsl")));  // a file that does not exist yet
    ASSERT_TRUE(m_files.close(2));
    // The name begins with the whole name of the open input; a match on the start of the path
    // would refuse it wrongly.
    EXPECT_TRUE(m_files.openOutput(2, path("a.tsl.bak")));
    m_files.closeAll();

    // The same number may be reopened on its own file: it is closed first.
    ASSERT_TRUE(m_files.openInput(1, path("a.tsl")));
    // The order inside the opening matters: if the check for the same file came before the close,
    // number 1 would collide with itself.
    EXPECT_TRUE(m_files.openOutput(1, path("a.tsl")));
    m_files.discard(1);
}

TEST_F(NumberedFilesTest, TwoOutputsOfOneNewFileAreTheSameFile)
{
    ASSERT_TRUE(m_files.openOutput(1, path("nuovo.tsl")));
    // Nothing lands before a close, so there is no nuovo.tsl on disk yet to identify. The two
    // spellings must be matched by where they lead.
    EXPECT_EQ(m_files.openOutput(2, m_dir.path() + "/./nuovo.tsl").kind, Outcome::Kind::SameFile);
    m_files.discard(1);
}

TEST_F(NumberedFilesTest, MissingOrUnreadableInputFailsWithPathAndReason)
{
    // Only "cartella" is created, as a folder; "manca.tsl" stays missing. One input does not
    // exist, the other exists but is no readable file.
    for (const QString& name : {u"manca.tsl"_s, u"cartella"_s}) {
        if (name == u"cartella") {
            ASSERT_TRUE(QDir(m_dir.path()).mkdir(name));
        }
        const Outcome opened = m_files.openInput(1, path(name));
        EXPECT_EQ(opened.kind, Outcome::Kind::Failed) << name.toStdString();
        // A message is a fixed sentence, the path with native separators and the reason, parted by
        // single CRs. The reason depends on the system, so the test only asks that some text
        // follows.
        const QString expectedStart =
            u"Impossibile leggere il file:\r"_s + QDir::toNativeSeparators(path(name)) + u'\r';
        EXPECT_TRUE(opened.message.startsWith(expectedStart)) << opened.message.toStdString();
        EXPECT_GT(opened.message.size(), expectedStart.size());  // the system's reason follows
        EXPECT_FALSE(m_files.isOpen(1));
    }
}

TEST_F(NumberedFilesTest, OutputThatCannotBeCreatedFailsWithPathAndReason)
{
    ASSERT_TRUE(writeBytes(path("file"), "x"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("cartella"));
    // A parent that is a regular file, a missing folder, a target that is a folder:
    // all fail for every user, root included.
    for (const QString& target : {path("file/out.tsl"), path("manca/out.tsl"), path("cartella")}) {
        const Outcome opened = m_files.openOutput(2, target);
        EXPECT_EQ(opened.kind, Outcome::Kind::Failed) << target.toStdString();
        const QString expectedStart = u"Impossibile scrivere il file:\r"_s + QDir::toNativeSeparators(target) + u'\r';
        EXPECT_TRUE(opened.message.startsWith(expectedStart)) << opened.message.toStdString();
        EXPECT_GT(opened.message.size(), expectedStart.size());
        EXPECT_FALSE(m_files.isOpen(2));
    }
    // A failed opening must not have replaced the folder or touched the regular file used as a
    // parent.
    EXPECT_TRUE(QFileInfo(path("cartella")).isDir());
    EXPECT_EQ(readBytes(path("file")), "x");
}

TEST_F(NumberedFilesTest, CloseThatCannotReplaceTheTargetFails)
{
    // The target turns into a folder while the output is open: the temporary file
    // cannot replace it, and close() says so instead of reporting success.
    ASSERT_TRUE(m_files.openOutput(1, path("out.tsl")));
    ASSERT_TRUE(m_files.writeLine(1, u"x"_s));
    // This can succeed only because the pending output does not yet occupy its target name.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("out.tsl"));
    const Outcome closed = m_files.close(1);
    EXPECT_EQ(closed.kind, Outcome::Kind::Failed);
    EXPECT_TRUE(closed.message.startsWith(u"Impossibile scrivere il file:\r"_s +
                                          QDir::toNativeSeparators(path("out.tsl")) + u'\r'))
        << closed.message.toStdString();
    // A failed close still frees the number, and the listing below shows that the temporary file
    // is gone too.
    EXPECT_FALSE(m_files.isOpen(1));
    EXPECT_EQ(entries(m_dir.path()), QStringList{"out.tsl"});
    EXPECT_TRUE(QFileInfo(path("out.tsl")).isDir());
}

TEST_F(NumberedFilesTest, AFileOpenedByARelativeNameStaysThatFile)
{
    // The load command opens "Tessola.ini" relative to the current folder; a later
    // change of folder must not move where it lands.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("altro"));
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    ASSERT_TRUE(m_files.openOutput(2, u"Tessola.ini"_s));
    // Moves away between the opening and the close, so a name resolved only at the close would
    // land in "altro".
    ASSERT_TRUE(QDir::setCurrent(path("altro")));
    ASSERT_TRUE(m_files.writeLine(2, u"x"_s));
    const Outcome closed = m_files.close(2);
    // Restored before the fatal check on the close, which would otherwise leave the process inside
    // a folder about to be removed.
    QDir::setCurrent(before);
    ASSERT_TRUE(closed);
    EXPECT_EQ(readBytes(path("Tessola.ini")), "x\r\n");
    EXPECT_FALSE(QFileInfo::exists(path("altro/Tessola.ini")));
}

class CopyLinesTest : public NumberedFilesTest {
protected:
    // Uses EXPECT throughout, since the ASSERT macros need a function that returns void; after a
    // failure the copy carries on to the end. The target is read only after number 2 is closed,
    // because its bytes land then.
    QByteArray copy(const QByteArray& source)
    {
        EXPECT_TRUE(writeBytes(path("source"), source));
        EXPECT_TRUE(m_files.openInput(1, path("source")));
        EXPECT_TRUE(m_files.openOutput(2, path("target")));
        const Outcome copied = data::copyLines(m_files, 1, 2);
        EXPECT_TRUE(copied) << copied.message.toStdString();
        EXPECT_TRUE(m_files.isOpen(1));  // the caller closes both
        EXPECT_TRUE(m_files.isOpen(2));
        EXPECT_TRUE(m_files.close(2));
        EXPECT_TRUE(m_files.close(1));
        return readBytes(path("target"));
    }
};

TEST_F(CopyLinesTest, EveryLineEndsInCrLf)
{
    struct Case {
        QByteArray source;
        QByteArray target;
    };
    // Lines are rewritten, not bytes: a CR alone becomes CR LF and a missing last terminator is
    // added. "uno\ndue\n" holds no CR, so it is one line and gains a CR LF after its last LF. The
    // last case includes 81, 8D, 8F, 90 and 9D, which Windows-1252 leaves unassigned; they must
    // survive decoding and encoding all the same.
    const Case cases[] = {
        {"", ""},
        {"uno\r\ndue\r\n", "uno\r\ndue\r\n"},
        {"uno\rdue\r", "uno\r\ndue\r\n"},
        {"uno\r\ndue", "uno\r\ndue\r\n"},
        {"uno\ndue\n", "uno\ndue\n\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"\xE8\x80\x81\x8D\x8F\x90\x9D\xFF\r\n", "\xE8\x80\x81\x8D\x8F\x90\x9D\xFF\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copy(c.source), c.target) << c.source.toStdString();
}

TEST_F(CopyLinesTest, EveryLineIsCopiedNotOnlyTheFirst21)
{
    const QByteArray thirty = readBytes(test_support::fixture("trenta_righe.tsl"));
    // Guards the fixture: with 21 lines or fewer, the comparison below would prove nothing about
    // the rest.
    ASSERT_EQ(thirty.count("\r\n"), 30);
    EXPECT_EQ(copy(thirty), thirty);

    // Each line carries its own number, so a lost, doubled or swapped line changes the result.
    QByteArray many;
    for (int i = 0; i < 5000; ++i)
        many += QByteArray::number(i) + "\r\n";
    EXPECT_EQ(copy(many), many);
}

TEST_F(CopyLinesTest, EveryByteButCrComesThroughUnchanged)
{
    // One line of 255 bytes, NUL and LF included. CR is left out because it would end the line.
    QByteArray line;
    for (int value = 0; value < 256; ++value) {
        if (value != '\r')
            line.append(char(value));
    }
    EXPECT_EQ(copy(line + "\r\n"), line + "\r\n");
}

TEST_F(CopyLinesTest, ANumberThatIsNotOpenIsAFailureNotAnEmptyCopy)
{
    ASSERT_TRUE(m_files.openOutput(2, path("target")));
    // An unopened number reports atEnd() as true, so a loop on that alone would copy nothing and
    // call it a success. The second half of the test swaps the roles: the input is open and the
    // output is not.
    EXPECT_FALSE(data::copyLines(m_files, 1, 2));
    m_files.discard(2);
    ASSERT_TRUE(writeBytes(path("source"), "x\r\n"));
    ASSERT_TRUE(m_files.openInput(1, path("source")));
    EXPECT_FALSE(data::copyLines(m_files, 1, 2));
}

class CopyDataFileTest : public NumberedFilesTest {
protected:
    void SetUp() override
    {
        NumberedFilesTest::SetUp();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("programma"));
        // A bare CR and no last terminator make a copy by lines differ from a copy of the bytes.
        ASSERT_TRUE(writeBytes(path("scelto.tsl"), "uno\rdue"));
        ASSERT_TRUE(writeBytes(path("programma/Tessola.ini"), "vecchio\r\n"));
    }
    // Runs even when a test stops at a fatal check, and before the fixture's folder is removed.
    void TearDown() override { QDir::setCurrent(m_before); }

    // Taken when the fixture is built, before a test can change the folder.
    const QString m_before = QDir::currentPath();
};

TEST_F(CopyDataFileTest, CopiesInTheProgramsFolderAndClosesBoth)
{
    // The target by a relative name: it lands in the program's folder, made current first.
    ASSERT_TRUE(data::makeFolderCurrent(path("programma")));
    const Outcome copied = data::copyDataFile(m_files, path("scelto.tsl"), u"Tessola.ini"_s);
    ASSERT_TRUE(copied) << copied.message.toStdString();
    EXPECT_EQ(QDir::current(), QDir(path("programma")));
    EXPECT_EQ(readBytes(path("programma/Tessola.ini")), "uno\r\ndue\r\n");
    EXPECT_FALSE(m_files.isOpen(1));
    EXPECT_FALSE(m_files.isOpen(2));
    EXPECT_EQ(entries(path("programma")), QStringList{"Tessola.ini"});
}

TEST_F(CopyDataFileTest, WhatStopsTheCopyLeavesTheTargetAndNoNumberOpen)
{
    struct Case {
        const char* what;
        QString programFolder;
        QString source;
        QString target;
        Outcome::Kind kind;
        QString message;  // empty: any message that names `target`'s file
    };
    const QString target = path("programma/Tessola.ini");
    const QString noFolder = path("manca");
    // Each case stops at a different step: opening the output on the file being read, making the
    // folder current, and opening the source. The first two spell out the whole message, as its
    // reason is the program's own text.
    const Case cases[] = {
        {"the target is the source under another name", path("programma"), target,
         m_dir.path() + "/programma/./Tessola.ini", Outcome::Kind::SameFile,
         u"Impossibile scrivere il file:\r"_s + QDir::toNativeSeparators(target) + u"\rIl file è già aperto."_s},
        {"no program folder", noFolder, path("scelto.tsl"), target, Outcome::Kind::Failed,
         u"Impossibile rendere corrente la cartella del programma:\r\r"_s + QDir::toNativeSeparators(noFolder) +
             u"\rFile o cartella non trovati"_s},
        {"no source", path("programma"), path("manca.tsl"), target, Outcome::Kind::Failed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome copied = data::makeFolderCurrent(c.programFolder);
        // With no program folder the copy is not even tried, and the outcome checked is the one
        // from makeFolderCurrent.
        if (copied)
            copied = data::copyDataFile(m_files, c.source, c.target);
        EXPECT_EQ(copied.kind, c.kind);
        // Without a full text, the message must be the one for reading and name the source; the
        // system's reason after it is left open.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(copied.message.startsWith(u"Impossibile leggere il file:\r"_s +
                                                  QDir::toNativeSeparators(c.source) + u'\r'))
                << copied.message.toStdString();
        } else {
            EXPECT_EQ(copied.message, c.message);
        }
        // Whichever step failed, the old target is intact, and the listing below shows no
        // temporary file beside it.
        EXPECT_EQ(readBytes(target), "vecchio\r\n");
        EXPECT_FALSE(m_files.isOpen(1));
        EXPECT_FALSE(m_files.isOpen(2));
        EXPECT_EQ(entries(path("programma")), QStringList{"Tessola.ini"});
    }
}

}  // namespace
