// A second copy of the program reads the data file while the first saves it again
// and again: the page it prints shows the old data or the new, never blank cards.

#include "pdf_words.h"
#include "run_program.h"
#include "sample_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Qt::Literals::StringLiterals;

TEST(ReaderAgainstWriter, APdfMadeWhileTheDataFileIsSavedShowsTheOldDataOrTheNew)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ::chmod(QFile::encodeName(root.path()).constData(), 0755);  // an ordinary user reaches it
    const QString folder = root.filePath(u"programma"_s);
    const QString dataFile = folder + u"/Tessola.ini"_s;
    const QString pdf = root.filePath(u"biglietti.pdf"_s);

    // In a folder that takes new files, and in one shared read-only whose data file
    // anyone may write (the saver is then an ordinary user, rewriting it in place).
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "rewritten in place" : "replaced in one step");
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir(root.path()).mkdir(u"programma"_s));
        ASSERT_TRUE(test_support::writeBytes(dataFile, test_support::fileOf(test_support::marioRossi())));
        ::chmod(QFile::encodeName(dataFile).constData(), 0666);
        ::chmod(QFile::encodeName(folder).constData(), inPlace ? 0555 : 0755);

        QProcess saver;
        QStringList arguments{u"--loop"_s, u"memorizza"_s, dataFile};
        if (inPlace)
            arguments.prepend(u"--ordinary-user"_s);
        saver.start(QStringLiteral(TESSOLARIO_DATA_SAVER), arguments);
        ASSERT_TRUE(saver.waitForStarted());

        for (int i = 0; i < 12; ++i) {
            const test_support::Ran ran = test_support::runProgram({u"--pdf"_s, pdf, dataFile});
            ASSERT_EQ(ran.status, 0) << ran.err.toStdString();
            bool named = false;
            for (const test_support::Word& word : test_support::readPdf(pdf).words)
                named = named || word.text == u"Rossi"_s || word.text == u"Ferrero"_s;
            EXPECT_TRUE(named) << "run " << i << ": cards without the name";
        }
        EXPECT_EQ(saver.state(), QProcess::Running) << saver.readAllStandardError().toStdString();
        saver.kill();
        saver.waitForFinished();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

}  // namespace
