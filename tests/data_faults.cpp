// The data files when the disk lets them down, for any user: the rights of an
// ordinary user (root reads and writes whatever it likes) and a disk that stops
// letting a file grow, both in a child process. A failed write leaves the old file
// whole and no temporary file behind; a failed read changes nothing.

#include "data_file.h"
#include "faults_child.h"
#include "numbered_files.h"
#include "sample_data.h"
#include "system_reason.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>

using data::NumberedFiles;
using data::Outcome;
using data::PersonalData;
using test_support::annaBianchi;
using test_support::entries;
using test_support::readBytes;
using test_support::writeBytes;
using namespace Qt::Literals::StringLiterals;

namespace {

// What an outcome says, for a child to hand back.
QStringList told(const Outcome& outcome)
{
    return {QString::number(int(outcome.kind)), outcome.message};
}

class DataFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(writeBytes(path(u"Tessola.ini"_s), m_old));
    }
    void TearDown() override
    {
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    faults::Child asOrdinaryUser() const { return {std::nullopt, {m_dir.path()}}; }

    // Runs `piece` in a child set up by `how`; skips the test when the fault cannot be made.
    QStringList inChild(const faults::Child& how, const std::function<QStringList()>& piece)
    {
        const faults::ChildOutcome outcome = faults::runInChild(how, piece);
        m_skipped = outcome.skipped;
        if (m_skipped.isEmpty()) {
            EXPECT_TRUE(outcome.finished) << outcome.ended.toStdString();
        }
        return outcome.report;
    }

    // The write of `target` failed, said why (`reason`, or any reason of the system's
    // when none is given), and left the old default data file whole.
    void expectWriteRefused(const QStringList& outcome, const QString& target, const QString& reason = {})
    {
        ASSERT_EQ(outcome.size(), 2);
        EXPECT_EQ(outcome[0], QString::number(int(Outcome::Kind::Failed)));
        const QString start = u"Impossibile scrivere il file:\r"_s + QDir::toNativeSeparators(target) + u'\r';
        if (reason.isEmpty()) {
            EXPECT_TRUE(outcome[1].startsWith(start)) << outcome[1].toStdString();
            EXPECT_GT(outcome[1].size(), start.size()) << "the system's reason";
        } else {
            EXPECT_EQ(outcome[1], start + reason);
        }
        EXPECT_EQ(readBytes(path(u"Tessola.ini"_s)), m_old);
    }

    QTemporaryDir m_dir;
    NumberedFiles m_files;
    data::Linea m_linea;
    QString m_skipped;
    const QByteArray m_old = readBytes(test_support::fixture(u"mario_rossi.tsl"_s));
};

#define SKIP_IF_SKIPPED()                                                                                              \
    if (!m_skipped.isEmpty())                                                                                          \
    GTEST_SKIP() << m_skipped.toStdString()

TEST_F(DataFaults, ReadOnlyFolderOrFileForAnOrdinaryUser)
{
    // A folder shared read-only among the users of a machine, with a data file each of
    // them may write, is rewritten in place; whatever this user may not write is
    // refused with the system's own reason, the old file whole.
    const QString target = path(u"Tessola.ini"_s);
    struct Case {
        const char* what;
        bool fileThere;
        QFileDevice::Permissions folderRights;  // while writing
        QFileDevice::Permissions fileRights;
        bool written;
    };
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto readOnlyFile = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const Case cases[] = {
        {"writable file in a read-only folder", true, readOnlyFolder, writable, true},
        {"write-only file in a read-only folder", true, readOnlyFolder, QFileDevice::WriteOwner, true},
        {"read-only file in a read-only folder", true, readOnlyFolder, readOnlyFile, false},
        {"read-only file", true, all, readOnlyFile, false},
        {"no file in a read-only folder", false, readOnlyFolder, writable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fileThere) {
            ASSERT_TRUE(writeBytes(target, m_old));
            ASSERT_TRUE(QFile::setPermissions(target, c.fileRights));
        } else {
            ASSERT_TRUE(QFile::remove(target));
        }
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), c.folderRights));
        const QStringList outcome = inChild(asOrdinaryUser(), [&]() -> QStringList {
            if (QFileInfo(m_dir.path()).isWritable() && (!c.fileThere || QFileInfo(target).isWritable()) && !c.written)
                return {u"writes regardless of permissions"_s};
            return told(data::MemorizzaDati(m_files, target, annaBianchi()));
        });
        QFile::setPermissions(m_dir.path(), all);
        QFile::setPermissions(target, writable);
        SKIP_IF_SKIPPED();
        if (outcome.size() == 1)
            GTEST_SKIP() << "an ordinary user here " << outcome[0].toStdString();
        if (c.written) {
            EXPECT_EQ(outcome, told(Outcome::success()));
            PersonalData back;
            ASSERT_TRUE(data::CaricaDatiDiDefault(m_files, target, m_linea, back));
            EXPECT_EQ(back, annaBianchi());
        } else if (c.fileThere) {
            expectWriteRefused(outcome, target, data::systemReason(EACCES));
        } else {
            ASSERT_EQ(outcome.size(), 2);
            EXPECT_EQ(outcome[1], u"Impossibile scrivere il file:\r"_s + QDir::toNativeSeparators(target) + u'\r' +
                                      data::systemReason(EACCES));
        }
        EXPECT_EQ(entries(m_dir.path()), c.fileThere ? QStringList{u"Tessola.ini"_s} : QStringList{})
            << "no temporary file left";
    }
}

TEST_F(DataFaults, FileWithoutReadRightsChangesNothingForAnOrdinaryUser)
{
    const QString file = path(u"chiuso.tsl"_s);
    ASSERT_TRUE(writeBytes(file, m_old));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
    const QStringList outcome = inChild(asOrdinaryUser(), [&]() -> QStringList {
        PersonalData values = annaBianchi();
        m_linea.fill(u"prima"_s);
        const Outcome read = data::CaricaDatiDiDefault(m_files, file, m_linea, values);
        return told(read) << QString::number(
                   int(values == annaBianchi() && m_linea[0] == u"prima"_s && !m_files.isOpen(1)));
    });
    SKIP_IF_SKIPPED();
    ASSERT_EQ(outcome.size(), 3);
    if (outcome[0] == QString::number(int(Outcome::Kind::Ok)))
        GTEST_SKIP() << "an ordinary user here reads files without read rights";
    EXPECT_EQ(outcome[0], QString::number(int(Outcome::Kind::Failed)));
    EXPECT_EQ(outcome[1], u"Impossibile leggere il file:\r"_s + QDir::toNativeSeparators(file) + u'\r' +
                              data::systemReason(EACCES));
    EXPECT_EQ(outcome[2], u"1"_s) << "the window's values and Linea unchanged, no file open";
}

TEST_F(DataFaults, CopyThatFillsTheDiskToTheLastByteLandsAndOneByteMoreDoesNot)
{
    // A target of exactly the room left lands whole; one byte more and the old one stays.
    // Past one block of the writer, so both the block and the last flush meet the limit.
    QByteArray source;
    for (int i = 0; source.size() < 100 * 1024; ++i)
        source += "riga " + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(writeBytes(path(u"scelto.tsl"_s), source));
    const QString target = path(u"Tessola.ini"_s);

    for (const qint64 room : {qint64(source.size()), qint64(source.size()) - 1, qint64(64 * 1024 - 1)}) {
        SCOPED_TRACE(room);
        const QStringList outcome = inChild({std::uint64_t(room), {}}, [&] {
            if (const Outcome in = m_files.openInput(1, path(u"scelto.tsl"_s)); !in)
                return told(in);
            if (const Outcome out = m_files.openOutput(2, target); !out)
                return told(out);
            Outcome copied = data::copyLines(m_files, 1, 2);
            if (copied) {
                copied = m_files.close(2);
            } else {
                m_files.discard(2);
            }
            (void)m_files.close(1);  // an input closes without fail
            return told(copied);
        });
        SKIP_IF_SKIPPED();
        if (room == source.size()) {
            ASSERT_EQ(outcome.value(0), QString::number(int(Outcome::Kind::Ok))) << outcome.value(1).toStdString();
            EXPECT_EQ(readBytes(target), source);
            ASSERT_TRUE(writeBytes(target, m_old));
        } else {
            expectWriteRefused(outcome, target, data::systemReason(EFBIG));
        }
        EXPECT_EQ(entries(m_dir.path()), (QStringList{u"Tessola.ini"_s, u"scelto.tsl"_s}));
    }
}

TEST_F(DataFaults, FullDiskInPlaceRefusesBeforeTheOldTextIsTouched)
{
    // In a folder shared read-only, a longer text needs room the disk does not have:
    // the save says so and the old text is there, every byte of it. A shorter one
    // needs none and lands.
    const QString target = path(u"Tessola.ini"_s);
    QByteArray longer = m_old;
    longer.replace("Dott.", "Dott. Ing. Arch.");
    ASSERT_TRUE(writeBytes(path(u"lungo.tsl"_s), longer));
    ASSERT_TRUE(writeBytes(path(u"corto.tsl"_s), "Anna\r\n"));
    struct Case {
        const char* what;
        std::function<Outcome()> save;
        bool lands;
    };
    const Case cases[] = {
        {"Salva",
         [&] {
             PersonalData more = annaBianchi();
             more.campi[3] = u"Geometra e perito edile iscritto all'albo"_s;
             return data::MemorizzaDati(m_files, target, more);
         },
         false},
        {"Carica of a longer file", [&] { return data::copyDataFile(m_files, path(u"lungo.tsl"_s), target); }, false},
        {"Carica of a shorter file", [&] { return data::copyDataFile(m_files, path(u"corto.tsl"_s), target); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(target, m_old));
        ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QStringList outcome =
            inChild({std::uint64_t(m_old.size()), {m_dir.path()}}, [&] { return told(c.save()); });
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        SKIP_IF_SKIPPED();
        if (c.lands) {
            EXPECT_EQ(outcome, told(Outcome::success()));
            EXPECT_EQ(readBytes(target), "Anna\r\n");
        } else {
            expectWriteRefused(outcome, target, data::systemReason(EFBIG));
        }
        EXPECT_EQ(entries(m_dir.path()), (QStringList{u"Tessola.ini"_s, u"corto.tsl"_s, u"lungo.tsl"_s}));
    }
}

TEST_F(DataFaults, FolderThatVanishesWhileAFileIsWrittenLeavesNothing)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"copie"_s));
    const QString target = path(u"copie/anna.tsl"_s);
    ASSERT_TRUE(m_files.openOutput(2, target));
    ASSERT_TRUE(m_files.writeLine(2, u"Anna"_s));
    ASSERT_TRUE(QDir(path(u"copie"_s)).removeRecursively());

    const Outcome closed = m_files.close(2);
    EXPECT_EQ(closed.kind, Outcome::Kind::Failed);
    EXPECT_TRUE(
        closed.message.startsWith(u"Impossibile scrivere il file:\r"_s + QDir::toNativeSeparators(target) + u'\r'))
        << closed.message.toStdString();
    EXPECT_FALSE(m_files.isOpen(2));
    EXPECT_FALSE(QFileInfo::exists(path(u"copie"_s)));
    EXPECT_EQ(entries(m_dir.path()), QStringList{u"Tessola.ini"_s});
}

}  // namespace
