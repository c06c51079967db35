// The reader and the writer over a device rather than a file: a device that fails
// after so many bytes shows in this process what a full disk does, and a buffer holds
// the data file the program would write.

#include "data_file.h"
#include "failing_device.h"
#include "numbered_files.h"
#include "sample_data.h"
#include "test_support.h"
#include "text_lines.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>
#include <QTemporaryDir>

using data::Linea;
using data::NumberedFiles;
using data::Outcome;
using data::PersonalData;
using test_support::readBytes;
using namespace Qt::Literals::StringLiterals;

using test_support::marioRossi;

namespace {

// Text for the messages only: the tests read and write devices, not this path.
const QString kShown = u"C:\\Dati\\Tessola.ini"_s;

// Gives exactly 10000 bytes in 1010 lines: 10 lines of 8 bytes, 90 of 9 and 900 of 10 make 9890,
// then 10 of 11 bytes make up the rest. The last line is complete, which the tests that compare
// joined lines rely on.
QByteArray someLines()
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < 10000; ++i)
        bytes += "riga " + QByteArray::number(i) + "\r\n";
    return bytes;
}

TEST(WholeWrite, ShortWritesAreFollowedToTheEnd)
{
    const QByteArray bytes = someLines();
    // In pieces of 4096 the 10000 bytes take three writes: 4096, 4096 and 1808. A writer that took
    // the first short count as the end would leave the rest out.
    for (const qint64 chunk : {qint64(1), qint64(7), qint64(4096), FailingDevice::kUnlimited}) {
        SCOPED_TRACE(chunk);
        FailingDevice device(FailingDevice::kUnlimited, chunk);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const Outcome written = data::writeWhole(device, kShown, bytes);
        EXPECT_TRUE(written) << written.message.toStdString();
        EXPECT_EQ(device.written, bytes);
    }
}

TEST(WholeWrite, AWriteThatFailsPartWayIsAFailureWithTheDevicesReason)
{
    const QByteArray bytes = someLines();
    struct Case {
        qint64 room;
        qint64 chunk;
    };
    // Half the room is 5000 bytes, so one block of 4096 fits and the next stops after 904.
    const Case cases[] = {
        {0, FailingDevice::kUnlimited},                 // refused at once
        {1, FailingDevice::kUnlimited},                 // one byte, then nothing
        {bytes.size() / 2, 4096},                       // in the middle of a block
        {bytes.size() - 1, FailingDevice::kUnlimited},  // all but the last byte
        {bytes.size() - 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << ", chunk " << c.chunk);
        FailingDevice device(c.room, c.chunk);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const Outcome written = data::writeWhole(device, kShown, bytes);
        EXPECT_EQ(written.kind, Outcome::Kind::Failed);
        EXPECT_EQ(written.message, u"Impossibile scrivere il file:\r"_s + kShown + u'\r' + device.reason);
        // What arrived is exactly the first `room` bytes: after a short write, nothing was sent
        // twice or skipped.
        EXPECT_EQ(device.written, bytes.left(c.room));
    }
}

TEST(WholeRead, AReadThatFailsPartWayIsAFailureAndGivesNothing)
{
    const QByteArray bytes = someLines();
    for (const qint64 room : {qint64(0), qint64(1), qint64(bytes.size() - 1)}) {
        SCOPED_TRACE(room);
        FailingDevice device(room, 512, bytes);
        // Unbuffered keeps QIODevice from reading ahead into its own buffer, so the reader meets
        // the device's pieces as they are.
        ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        // Holds a value beforehand to show that the bytes read before a failure are never handed
        // over.
        QByteArray read = "prima";
        const Outcome outcome = data::readWhole(device, kShown, data::kLargestDataFile, read);
        EXPECT_EQ(outcome.kind, Outcome::Kind::Failed);
        EXPECT_EQ(outcome.message, u"Impossibile leggere il file:\r"_s + kShown + u'\r' + device.reason);
        EXPECT_EQ(read, "prima");
    }
    FailingDevice whole(bytes.size(), 512, bytes);  // the room is just enough
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QByteArray read;
    ASSERT_TRUE(data::readWhole(whole, kShown, data::kLargestDataFile, read));
    EXPECT_EQ(read, bytes);
}

// Every line of `reader`, each cut to `keep`; the failure, if one ends the reading.
struct ReadLines {
    QStringList lines;
    Outcome ended;
};

ReadLines allLines(data::LineReader& reader, int keep = data::LineReader::kWhole)
{
    ReadLines read;
    while (!reader.atEnd()) {
        QString line;
        // Overwritten at each line, so after a clean end it holds the last success, and after a
        // break the failure.
        read.ended = reader.readLine(line, keep);
        // Needed to end the loop: after a failure atEnd() stays false.
        if (!read.ended)
            break;
        read.lines << line;
    }
    return read;
}

TEST(LineReading, ADeviceReadInPiecesGivesTheLinesOfTheWholeBytes)
{
    // Whatever a read of the device brings (a byte, a few, a block), a line, its
    // CR LF and the byte-order mark may each be split between two reads.
    const QByteArray utf8Mark = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        QByteArray bytes;
        int keep;
        QStringList lines;
    };
    // Longer than three reads of 65536 bytes, which make 196608, so this line spans four of them.
    const QString longLine(200000, u'x');
    // A UTF-8 mark counts only at the very start of the data: on the second line the same three
    // bytes are text and come out as U+FEFF. The emoji takes two UTF-16 units, so with 3 kept "ab"
    // plus half of it is cut back to "ab", while "abc" fits exactly. The split literal before "d"
    // is needed, since the hex escape would otherwise take the "d" as a digit.
    const Case cases[] = {
        {"CR LF, a CR alone, a lone LF, no terminator",
         "uno\r\ndue\rtre\nancora\r\n\r\nfine",
         data::LineReader::kWhole,
         {u"uno"_s, u"due"_s, u"tre\nancora"_s, u""_s, u"fine"_s}},
        {"Windows-1252", "citt\xE0\r\n\x80\r\n", data::LineReader::kWhole, {u"città"_s, u"€"_s}},
        {"UTF-8 after its mark",
         utf8Mark +
             "\xC5\x81\xC3\xB3"
             "d\xC5\xBA\r\n" +
             utf8Mark + "x\r\n",
         data::LineReader::kWhole,
         {u"Łódź"_s, u"\uFEFFx"_s}},
        {"a line past several blocks, cut to what is kept",
         longLine.toLatin1() + "\r\nsecondo\r\n",
         5,
         {u"xxxxx"_s, u"secon"_s}},
        {"a cut keeps no half of an emoji",
         utf8Mark + "ab\xF0\x9F\x98\x80\r\nabc\xF0\x9F\x98\x80\r\n",
         3,
         {u"ab"_s, u"abc"_s}},
        {"nothing kept, every line still counted", "a\r\nb\r\n\r\n", 0, {u""_s, u""_s, u""_s}},
    };
    for (const Case& c : cases) {
        // Reads of one byte part every CR from its LF and spread the mark over three reads; larger
        // ones move the split elsewhere.
        for (const qint64 chunk : {qint64(1), qint64(2), qint64(7), qint64(65536), FailingDevice::kUnlimited}) {
            SCOPED_TRACE(testing::Message() << c.what << ", reads of " << chunk << " bytes");
            FailingDevice device(FailingDevice::kUnlimited, chunk, c.bytes);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            data::LineReader reader(device, kShown, data::kLargestDataFile);
            const ReadLines read = allLines(reader, c.keep);
            EXPECT_TRUE(read.ended) << read.ended.message.toStdString();
            EXPECT_EQ(read.lines, c.lines);
        }
        // The same table without a device: the lines must not depend on where the bytes come from.
        data::LineReader inMemory(c.bytes);
        EXPECT_EQ(allLines(inMemory, c.keep).lines, c.lines) << c.what << ", in memory";
    }
}

TEST(LineReading, AReadThatFailsOrRunsPastTheLimitIsAFailure)
{
    const QByteArray bytes = someLines();
    struct Case {
        qint64 room;     // what the device lets through
        qint64 limit;    // what the reader reads at most
        QString reason;  // empty: the lines are read whole
    };
    const QString tooLarge = data::tooLargeReason(4096);
    // The word "device" marks the cases whose reason comes from the device, which is only made
    // inside the loop. The limit is inclusive: 10000 bytes pass a limit of 10000, while 4096 is
    // exceeded.
    const Case cases[] = {
        {0, data::kLargestDataFile, u"device"_s},
        {1, data::kLargestDataFile, u"device"_s},
        {bytes.size() - 1, data::kLargestDataFile, u"device"_s},
        {bytes.size(), data::kLargestDataFile, {}},  // the room is just enough
        {FailingDevice::kUnlimited, 4096, tooLarge},
        {FailingDevice::kUnlimited, bytes.size(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << ", limit " << c.limit);
        FailingDevice device(c.room, 512, bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        data::LineReader reader(device, kShown, c.limit);
        const ReadLines read = allLines(reader);
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(read.ended) << read.ended.message.toStdString();
            // join() puts CR LF between lines only, so the last one is added by hand.
            EXPECT_EQ(read.lines.join(u"\r\n"_s) + u"\r\n"_s, QString::fromLatin1(bytes));
            continue;
        }
        EXPECT_EQ(read.ended.kind, Outcome::Kind::Failed);
        const QString reason = c.reason == u"device"_s ? device.reason : c.reason;
        EXPECT_EQ(read.ended.message, u"Impossibile leggere il file:\r"_s + kShown + u'\r' + reason);
        QString line;
        EXPECT_FALSE(reader.readLine(line)) << "a failure stays";
        // Staying short of the end keeps a loop on atEnd() from taking a failed read for a
        // complete file.
        EXPECT_FALSE(reader.atEnd());
    }
}

class DataFileInMemory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // What MemorizzaDati leaves on disk for `values`.
    QByteArray onDisk(const PersonalData& values)
    {
        const QString file = m_dir.filePath(u"Tessola.ini"_s);
        EXPECT_TRUE(data::MemorizzaDati(m_files, file, values));
        return readBytes(file);
    }

    QTemporaryDir m_dir;
    NumberedFiles m_files;
};

TEST_F(DataFileInMemory, ADeviceGetsTheBytesOfTheFileOnDiskAndTheyReadBackTheSame)
{
    PersonalData outsideTheCodePage = marioRossi();
    // Windows-1252 has no Ł, so these values cannot be written in that code page; the second set
    // of values covers the ordinary case.
    outsideTheCodePage.campi[6] = u"Łódź"_s;
    outsideTheCodePage.righe = u"6\r"_s;  // a CR is never written
    for (const PersonalData& values : {PersonalData{}, marioRossi(), outsideTheCodePage}) {
        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(data::writeDataFile(buffer, kShown, values));
        // Has to come before CaricaDatiDiDefault below, which loads the file this call leaves on
        // disk.
        const QByteArray expected = onDisk(values);
        EXPECT_EQ(buffer.data(), expected);

        // Read as CaricaDatiDiDefault reads the same bytes from disk, Linea included.
        Linea fromBytes;
        // Both sides start from the same old text, so a reader that clears or keeps a line the
        // other does not shows up as a difference.
        fromBytes.fill(u"vecchio"_s);
        Linea fromDisk = fromBytes;
        PersonalData inMemory;
        // Not the default, so even for empty values the final comparison proves that the field was
        // overwritten.
        inMemory.righe = u"x"_s;
        PersonalData loaded = inMemory;
        data::readDataFile(buffer.data(), fromBytes, inMemory);
        ASSERT_TRUE(data::CaricaDatiDiDefault(m_files, m_dir.filePath(u"Tessola.ini"_s), fromDisk, loaded));
        EXPECT_EQ(inMemory, loaded);
        EXPECT_EQ(fromBytes, fromDisk);
        PersonalData cleaned = values;
        // The one expected loss: "6\r" comes back as "6".
        cleaned.righe.remove(u'\r');
        EXPECT_EQ(inMemory, cleaned);
    }
}

TEST_F(DataFileInMemory, ADataFileOnAFailingDeviceIsNeverASuccess)
{
    const qint64 size = onDisk(marioRossi()).size();
    // In pieces of 5, a room of 12 takes two whole pieces and 2 bytes of the third. Only the full
    // size may succeed; one byte less must already fail.
    for (const qint64 room : {qint64(0), qint64(12), size - 1, size}) {
        SCOPED_TRACE(room);
        FailingDevice device(room, 5);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const Outcome written = data::writeDataFile(device, kShown, marioRossi());
        EXPECT_EQ(written.ok(), room == size) << written.message.toStdString();
        if (room < size) {
            EXPECT_EQ(written.message, u"Impossibile scrivere il file:\r"_s + kShown + u'\r' + device.reason);
        }
        // With the full room, left(room) is the whole file, so the success is checked byte for
        // byte as well.
        EXPECT_EQ(device.written, onDisk(marioRossi()).left(room));
    }
}

}  // namespace
