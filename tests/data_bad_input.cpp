// Files no sound user would choose, read by the data-file reader and by the copy of
// the load command. Ordinary files of any content are taken apart by the line rule
// (the fuzz targets try those by the million); what is not an ordinary file is
// refused with a message instead of being read for ever.

#include "data_file.h"
#include "faults_child.h"
#include "numbered_files.h"
#include "sample_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using data::Linea;
using data::NumberedFiles;
using data::Outcome;
using data::PersonalData;
using namespace Qt::Literals::StringLiterals;

namespace {

using test_support::annaBianchi;

class BadInput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The reader and the copy both refuse `file`, saying which and why; nothing is changed.
    void expectRefused(const QString& file)
    {
        SCOPED_TRACE(file.toStdString());
        const QString message = u"Impossibile leggere il file:\r"_s +
                                QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()) +
                                u"\rNon è un file ordinario."_s;
        PersonalData values = annaBianchi();
        m_linea.fill(u"prima"_s);
        const Outcome read = data::CaricaDatiDiDefault(m_files, file, m_linea, values);
        EXPECT_EQ(read.kind, Outcome::Kind::Failed);
        EXPECT_EQ(read.message, message);
        EXPECT_EQ(values, annaBianchi());
        EXPECT_EQ(m_linea[0], u"prima"_s);
        EXPECT_FALSE(m_files.isOpen(1));

        const Outcome opened = m_files.openInput(1, file);  // the source of a load
        EXPECT_EQ(opened.message, message);
        EXPECT_FALSE(m_files.isOpen(1));
    }

    QTemporaryDir m_dir;
    NumberedFiles m_files;
    Linea m_linea;
};

TEST_F(BadInput, DevicesAreRefusedNotReadForEver)
{
    // The null device stands for every device: /dev/zero or /dev/urandom would be read
    // until memory ran out, and the null device tells the same without that risk.
    const QString device = u"/dev/null"_s;
    if (!QFileInfo(device).exists())
        GTEST_SKIP() << "no " << device.toStdString() << " on this system";
    expectRefused(device);
    ASSERT_TRUE(QFile::link(device, path(u"dispositivo.tsl"_s)));
    expectRefused(path(u"dispositivo.tsl"_s));  // under a name of a data file
}

TEST_F(BadInput, NamedPipeIsRefusedWithoutWaitingForAWriter)
{
    const QString pipe = path(u"tubo.tsl"_s);
    if (!faults::makePipe(pipe))
        GTEST_SKIP() << "no named pipes on this system";
    // In a child, so that a reader that waits for a writer fails instead of hanging.
    const faults::ChildOutcome outcome = faults::runInChild({std::nullopt, {}, 10}, [&] {
        expectRefused(pipe);
        return QStringList{QString::number(int(::testing::Test::HasFailure()))};
    });
    if (!outcome.skipped.isEmpty())
        GTEST_SKIP() << outcome.skipped.toStdString();
    ASSERT_TRUE(outcome.finished) << outcome.ended.toStdString();
    EXPECT_EQ(outcome.report, QStringList{u"0"_s}) << "see the child's failures above";

    // Nor written: the finished file would take the pipe's place as an ordinary file.
    const Outcome written = m_files.openOutput(2, pipe);
    EXPECT_EQ(written.kind, Outcome::Kind::Failed);
    EXPECT_TRUE(written.message.endsWith(u"Non è un file ordinario."_s)) << written.message.toStdString();
    EXPECT_FALSE(m_files.isOpen(2));
    EXPECT_FALSE(QFileInfo(pipe).isFile()) << "the pipe is still a pipe";
}

TEST_F(BadInput, AFileFarTooLargeForDataIsRefusedBeforeItIsRead)
{
    // Sparse: 64 MiB and one byte of nothing, on disk in an instant.
    const QString huge = path(u"film.tsl"_s);
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize((qint64(64) << 20) + 1));
    file.close();

    PersonalData values = annaBianchi();
    const Outcome read = data::CaricaDatiDiDefault(m_files, huge, m_linea, values);
    EXPECT_EQ(read.kind, Outcome::Kind::Failed);
    EXPECT_EQ(read.message, u"Impossibile leggere il file:\r"_s + QDir::toNativeSeparators(huge) +
                                u"\rIl file è troppo grande per essere un file di dati (più di 64 MB)."_s);
    EXPECT_EQ(values, annaBianchi());
    EXPECT_FALSE(m_files.isOpen(1));
}

TEST_F(BadInput, AFileThatReportsNoSizeIsReadOnlyUpToTheLimit)
{
    // Files of /proc say they are empty and hold something all the same: a short one is
    // read whole, one without end is cut at the limit and refused. In a child, so that
    // a read without end fails the test instead of hanging it.
    const QString endless = u"/proc/self/pagemap"_s;
    const QString small = u"/proc/version"_s;
    if (!QFileInfo(endless).isFile() || !QFileInfo(small).isFile())
        GTEST_SKIP() << "no /proc here";
    ASSERT_TRUE(QFile::link(endless, path(u"Tessola.ini"_s)));
    const faults::ChildOutcome outcome = faults::runInChild({std::nullopt, {}, 30}, [&] {
        QStringList told;
        for (const QString& file : {small, path(u"Tessola.ini"_s)}) {
            PersonalData values = annaBianchi();
            const Outcome read = data::CaricaDatiDiDefault(m_files, file, m_linea, values);
            told << read.message << values.campi[0] + u'|' + values.campi[1];
        }
        return told;
    });
    if (!outcome.skipped.isEmpty())
        GTEST_SKIP() << outcome.skipped.toStdString();
    ASSERT_TRUE(outcome.finished) << outcome.ended.toStdString();
    ASSERT_EQ(outcome.report.size(), 4);
    EXPECT_EQ(outcome.report[0], QString());
    EXPECT_TRUE(outcome.report[1].startsWith(u"Linux"_s)) << outcome.report[1].toStdString();
    EXPECT_EQ(outcome.report[2], u"Impossibile leggere il file:\r"_s +
                                     QDir::toNativeSeparators(path(u"Tessola.ini"_s)) +
                                     u"\rIl file è troppo grande per essere un file di dati (più di 64 MB)."_s);
    EXPECT_EQ(outcome.report[3], u"Ing.|Anna Maria"_s) << "the window's values unchanged";
}

TEST_F(BadInput, AFileOfCarriageReturnsOnlyEmptiesTheFieldsAndBothComboTexts)
{
    // Twenty-one empty lines: the rows and columns lines are there, and empty.
    ASSERT_TRUE(test_support::writeBytes(path(u"ritorni.tsl"_s), QByteArray(5000, '\r')));
    PersonalData values = annaBianchi();
    ASSERT_TRUE(data::CaricaDatiDiDefault(m_files, path(u"ritorni.tsl"_s), m_linea, values));
    EXPECT_EQ(values, (PersonalData{{}, QString(), QString()}));

    ASSERT_TRUE(m_files.openInput(1, path(u"ritorni.tsl"_s)));
    ASSERT_TRUE(m_files.openOutput(2, path(u"copia.tsl"_s)));
    ASSERT_TRUE(data::copyLines(m_files, 1, 2));
    m_files.closeAll();
    EXPECT_EQ(test_support::readBytes(path(u"copia.tsl"_s)), QByteArray("\r\n").repeated(5000));
}

}  // namespace
