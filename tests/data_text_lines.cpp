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
#include <QTemporaryDir>

using data::Linea;
using data::NumberedFiles;
using data::Outcome;
using data::PersonalData;
using test_support::readBytes;
using namespace Qt::Literals::StringLiterals;

using test_support::marioRossi;

namespace {

const QString kShown = u"C:\\Dati\\Tessola.ini"_s;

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
    const Case cases[] = {
        {0, FailingDevice::kUnlimited},               // refused at once
        {1, FailingDevice::kUnlimited},               // one byte, then nothing
        {bytes.size() / 2, 4096},                     // in the middle of a block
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
        EXPECT_EQ(device.written, bytes.left(c.room));
    }
}

TEST(WholeRead, AReadThatFailsPartWayIsAFailureAndGivesNothing)
{
    const QByteArray bytes = someLines();
    for (const qint64 room : {qint64(0), qint64(1), qint64(bytes.size() - 1)}) {
        SCOPED_TRACE(room);
        FailingDevice device(room, 512, bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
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
    outsideTheCodePage.campi[6] = u"Łódź"_s;
    outsideTheCodePage.righe = u"6\r"_s;  // a CR is never written
    for (const PersonalData& values : {PersonalData{}, marioRossi(), outsideTheCodePage}) {
        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(data::writeDataFile(buffer, kShown, values));
        const QByteArray expected = onDisk(values);
        EXPECT_EQ(buffer.data(), expected);

        // Read as CaricaDatiDiDefault reads the same bytes from disk, Linea included.
        Linea fromBytes;
        fromBytes.fill(u"vecchio"_s);
        Linea fromDisk = fromBytes;
        PersonalData inMemory;
        inMemory.righe = u"x"_s;
        PersonalData loaded = inMemory;
        data::readDataFile(buffer.data(), fromBytes, inMemory);
        ASSERT_TRUE(data::CaricaDatiDiDefault(m_files, m_dir.filePath(u"Tessola.ini"_s), fromDisk, loaded));
        EXPECT_EQ(inMemory, loaded);
        EXPECT_EQ(fromBytes, fromDisk);
        PersonalData cleaned = values;
        cleaned.righe.remove(u'\r');
        EXPECT_EQ(inMemory, cleaned);
    }
}

TEST_F(DataFileInMemory, ADataFileOnAFailingDeviceIsNeverASuccess)
{
    const qint64 size = onDisk(marioRossi()).size();
    for (const qint64 room : {qint64(0), qint64(12), size - 1, size}) {
        SCOPED_TRACE(room);
        FailingDevice device(room, 5);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const Outcome written = data::writeDataFile(device, kShown, marioRossi());
        EXPECT_EQ(written.ok(), room == size) << written.message.toStdString();
        if (room < size) {
            EXPECT_EQ(written.message, u"Impossibile scrivere il file:\r"_s + kShown + u'\r' + device.reason);
        }
        EXPECT_EQ(device.written, onDisk(marioRossi()).left(room));
    }
}

}  // namespace
