// A page printed into a PDF file, by the window (Stampa, then "Stampa su file (PDF)"
// in the print dialog) and by `tessolario --pdf`: the file appears whole under the
// name chosen or not at all, keeps the rights of the file it replaces, and no other
// user of a shared folder can redirect it or read it while it is being written.

#include "command_line.h"
#include "faults_child.h"
#include "main_window.h"
#include "qt_setup.h"
#include "run_program.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "system_reason.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>

namespace {

using namespace Qt::Literals::StringLiterals;
using test_support::annaBianchi;
using test_support::entries;
using test_support::fileOf;
using test_support::native;
using test_support::readBytes;
using test_support::writeBytes;

// The two ways a user makes a PDF of the page.
enum class Front { Window, CommandLine };

const char* nameOf(Front front)
{
    return front == Front::Window ? "the window's Stampa" : "tessolario --pdf";
}

// What the user was told: nothing when the PDF was made, else the one message,
// its lines broken by LF whichever front end said it.
struct Told {
    bool done = false;
    QString said;
};

class PdfFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid() && m_own.isValid() && m_shared.isValid());
        ASSERT_TRUE(writeBytes(m_program.filePath(u"Tessola.ini"_s), fileOf(annaBianchi())));
        ASSERT_TRUE(writeBytes(dataFile(), fileOf(annaBianchi())));
        job::installFontSubstitutes();
    }

    QString dataFile() const { return m_own.filePath(u"anna.tsl"_s); }

    // Prints the page into `pdf` as `front` does it, in this process.
    Told print(Front front, const QString& pdf)
    {
        if (front == Front::CommandLine) {
            const command_line::CommandResult result = command_line::runCommand(
                command_line::readCommandLine({u"tessolario"_s, u"--pdf"_s, pdf, dataFile()}), m_program.path(), {});
            return {result.status == command_line::kExitDone && result.err.isEmpty(), result.err.trimmed()};
        }
        ScriptedUserInterface ui;
        ui.choosePdf(pdf);
        app::MainWindow window(ui, m_program.path());
        window.form_load();
        ui.shown.clear();
        QTest::mouseClick(window.findChild<QPushButton*>(u"cmdStampa"_s), Qt::LeftButton);
        Told told{ui.shown.empty(), {}};
        if (!ui.shown.empty())
            told.said = ui.shown.front().text.replace(u'\r', u'\n');
        EXPECT_LE(ui.shown.size(), 1u);
        return told;
    }

    QTemporaryDir m_program;
    QTemporaryDir m_own;     // the user's own folder: the data file, their notes
    QTemporaryDir m_shared;  // where the PDF goes
};

QString cannotWrite(const QString& pdf, const QString& reason)
{
    return u"Impossibile scrivere il file:\n"_s + native(pdf) + u'\n' + reason;
}

const QByteArray kOldPdf = "%PDF-1.4 il vecchio\n";

bool isWholePdf(const QByteArray& bytes)
{
    return bytes.startsWith("%PDF-") && bytes.size() > 1000 && bytes.right(32).contains("%%EOF");
}

// A PDF never takes the place of a data file, under any of its names, nor of a file
// of the user's that holds something else: nothing is written, the user is told
// which file and why, and the window's print dialog comes again for another name.
TEST_F(PdfFile, APdfNeverReplacesADataFileOrAFileThatIsNoPdf)
{
    const QString isData = u"è il file dei dati"_s;
    const QString isOther = u"esiste e non è un PDF"_s;
    const QString defaultFile = m_program.filePath(u"Tessola.ini"_s);
    const QString notes = m_own.filePath(u"note.txt"_s);
    ASSERT_TRUE(writeBytes(notes, "da comprare: carta\n"));
    ASSERT_TRUE(QDir(m_program.path()).mkdir(u"sub"_s));
#if !defined(Q_OS_WIN)
    ASSERT_TRUE(QFile::link(defaultFile, m_shared.filePath(u"collegamento.pdf"_s)));
#endif
    std::error_code failed;
    std::filesystem::create_hard_link(QFileInfo(defaultFile).filesystemAbsoluteFilePath(),
                                      QFileInfo(m_shared.filePath(u"stesso.pdf"_s)).filesystemAbsoluteFilePath(),
                                      failed);
    ASSERT_FALSE(failed) << failed.message();
    // A page loaded with Carica all the same: the data file now begins as a PDF does.
    const QByteArray anna = fileOf(annaBianchi());
    const QByteArray pageAsData = "%PDF-1.4" + anna.mid(anna.indexOf("\r\n"));

    struct Case {
        const char* what;
        QString pdf;
        QString byCommandLine;  // the reason --pdf gives, which reads anna.tsl
        QString byWindow;       // the reason the window gives, which shows the default data file
        QByteArray dataFileBytes = fileOf(annaBianchi());
    };
    const Case cases[] = {
        {"the default data file", defaultFile, isData, isData},
        {"the default data file through ./ and ..", m_program.path() + u"/sub/.././Tessola.ini"_s, isData, isData},
#if !defined(Q_OS_WIN)  // QFile::link makes a shell shortcut there, a file of its own
        {"a link named like a PDF", m_shared.filePath(u"collegamento.pdf"_s), isData, isData},
#endif
        {"a second name of the data file", m_shared.filePath(u"stesso.pdf"_s), isData, isData},
        {"the data file once a PDF was loaded into it", defaultFile, isData, isData, pageAsData},
        {"the data file read", dataFile(), isData, isOther},
        {"a text of the user's", notes, isOther, isOther},
    };
    const QString other = m_shared.filePath(u"biglietti.pdf"_s);
    for (const Front front : {Front::Window, Front::CommandLine}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(nameOf(front));
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(writeBytes(defaultFile, c.dataFileBytes));  // written in place: the links stay
            const QByteArray before = readBytes(c.pdf);
            const QStringList folders[] = {entries(m_program.path()), entries(m_own.path()), entries(m_shared.path())};
            const QString reason = front == Front::Window ? c.byWindow : c.byCommandLine;
            const std::string refusal = cannotWrite(QFileInfo(c.pdf).absoluteFilePath(), reason).toStdString();
            if (front == Front::CommandLine) {
                const Told told = print(front, c.pdf);
                EXPECT_FALSE(told.done);
                EXPECT_EQ(told.said.toStdString(), refusal);
            } else {
                // The dialog again, with the refused name in it; another name then takes the page.
                ScriptedUserInterface ui;
                ui.takesPdfOffer = true;  // no spooler here: the PDF file offered first is taken
                QStringList offered;
                ui.onPrinter = [&](QPrinter& printer) {
                    offered << printer.outputFileName();
                    printer.setOutputFormat(QPrinter::PdfFormat);
                    printer.setOutputFileName(offered.size() == 1 ? c.pdf : other);
                    return true;
                };
                app::MainWindow window(ui, m_program.path());
                window.form_load();
                ui.shown.clear();
                QTest::mouseClick(window.findChild<QPushButton*>(u"cmdStampa"_s), Qt::LeftButton);
                ASSERT_EQ(ui.shown.size(), 1u);
                EXPECT_EQ(ui.shown[0].text.replace(u'\r', u'\n').toStdString(), refusal);
                EXPECT_FALSE(ui.shown[0].question);
                ASSERT_EQ(offered.size(), 2);
                EXPECT_EQ(QFileInfo(offered[1]).absoluteFilePath(), QFileInfo(c.pdf).absoluteFilePath());
                EXPECT_TRUE(isWholePdf(readBytes(other)));
                ASSERT_TRUE(QFile::remove(other));
            }
            EXPECT_EQ(readBytes(c.pdf), before) << "the file is as it was";
            EXPECT_EQ(readBytes(defaultFile), c.dataFileBytes);
            EXPECT_EQ(entries(m_program.path()), folders[0]);
            EXPECT_EQ(entries(m_own.path()), folders[1]);
            EXPECT_EQ(entries(m_shared.path()), folders[2]) << "nothing left beside it";
        }
    }
    // An empty file is no file of the user's to keep, and an old PDF is replaced: as before.
    for (const QByteArray& old : {QByteArray(), kOldPdf}) {
        ASSERT_TRUE(writeBytes(other, old));
        const Told told = print(Front::CommandLine, other);
        EXPECT_TRUE(told.done) << told.said.toStdString();
        EXPECT_TRUE(isWholePdf(readBytes(other)));
    }
}

// A PDF that cannot be made leaves the folder exactly as it was, the old PDF
// included, and says why; each front end alike.
TEST_F(PdfFile, APdfThatCannotBeMadeLeavesEverythingAsItWasAndSaysWhy)
{
    const QString folder = m_shared.path();
    const QString old = m_shared.filePath(u"vecchio.pdf"_s);
    ASSERT_TRUE(QDir(folder).mkdir(u"cartella.pdf"_s));
    struct Case {
        const char* what;
        QString pdf;
        QString reason;  // empty: any reason, as long as there is one
        faults::Child how;
        bool readOnly = false;
    };
    faults::Child ordinaryUser;
    ordinaryUser.ownedFolders = {m_program.path(), m_own.path(), m_shared.path()};
    faults::Child fullDisk;
    fullDisk.fileSizeLimit = 8 * 1024;  // the page is tens of kilobytes
    const Case cases[] = {
        {"the disk fills up", old, data::systemReason(EFBIG), fullDisk},
        {"a folder that does not exist", m_shared.filePath(u"manca/biglietti.pdf"_s), {}, {}},
        {"a folder in the way", m_shared.filePath(u"cartella.pdf"_s), {}, {}},
        {"an old PDF made read-only", old, data::systemReason(EACCES), ordinaryUser, true},
        {"a name past the system's limit", m_shared.filePath(QString(256, u'n')), {}, {}},
    };
    for (const Front front : {Front::Window, Front::CommandLine}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(nameOf(front));
            SCOPED_TRACE(c.what);
            QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            ASSERT_TRUE(writeBytes(old, kOldPdf));
            if (c.readOnly) {
                ASSERT_TRUE(QFile::setPermissions(old, QFileDevice::ReadOwner));
            }
            const QStringList before = entries(folder);

            const faults::ChildOutcome outcome = faults::runInChild(c.how, [&] {
                const Told told = print(front, c.pdf);
                return QStringList{told.done ? u"done"_s : u"failed"_s, told.said};
            });
            if (!outcome.skipped.isEmpty()) {
                ADD_FAILURE() << "cannot run here: " << outcome.skipped.toStdString();
                continue;
            }
            ASSERT_TRUE(outcome.finished) << outcome.ended.toStdString();
            EXPECT_EQ(outcome.report.value(0), u"failed"_s);
            const QString said = outcome.report.value(1);
            if (c.reason.isEmpty()) {
                EXPECT_TRUE(said.startsWith(cannotWrite(c.pdf, {})) && !said.endsWith(u'\n')) << said.toStdString();
            } else {
                EXPECT_EQ(said.toStdString(), cannotWrite(c.pdf, c.reason).toStdString());
            }
            EXPECT_EQ(readBytes(old), kOldPdf);
            EXPECT_EQ(entries(folder), before) << "no PDF, whole or in part, and nothing left";
            EXPECT_TRUE(entries(m_shared.filePath(u"cartella.pdf"_s)).isEmpty());
        }
    }
}

#if defined(Q_OS_UNIX)
// A temporary copy that a killed save left beside a PDF or a copy of the data goes
// with the next save into that folder, not only when the program next starts in its
// own folder, which may be another; one of a save still under way stays.
TEST_F(PdfFile, WhatAKilledSaveLeftGoesWithTheNextSaveIntoItsFolder)
{
    QFile maxPid(u"/proc/sys/kernel/pid_max"_s);
    const qint64 gone = maxPid.open(QIODevice::ReadOnly) ? maxPid.readAll().trimmed().toLongLong() + 1 : 99999999;
    const QString ended = u".tessolario-%1-a1B2c3.tmp"_s.arg(gone);
    const QString underWay = u".tessolario-1-a1B2c3.tmp"_s;  // pid 1 always runs
    struct Case {
        const char* what;
        QString folder;
        std::function<bool()> save;
    };
    const Case cases[] = {
        {"tessolario --pdf", m_shared.path(),
         [&] {
             const QString pdf = m_shared.filePath(u"biglietti.pdf"_s);
             return test_support::runProgram({u"--pdf"_s, pdf, dataFile()}).succeeded();
         }},
        {"Salva, a copy in the user's folder", m_own.path(),
         [&] {
             ScriptedUserInterface ui;
             ui.saveAnswers = {m_own.filePath(u"copia.tsl"_s)};
             app::MainWindow window(ui, m_program.path());
             window.form_load();
             window.cmdSalva_Click();
             return ui.shown.size() == 1 && ui.shown[0].text.endsWith(u" è stato salvato!"_s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : {ended, underWay})
            ASSERT_TRUE(writeBytes(c.folder + u'/' + name, fileOf(annaBianchi())));
        EXPECT_TRUE(c.save());
        EXPECT_FALSE(QFileInfo::exists(c.folder + u'/' + ended));
        EXPECT_TRUE(QFileInfo::exists(c.folder + u'/' + underWay));
    }
}
#endif

TEST_F(PdfFile, AReplacedPdfKeepsItsRightsAndEveryNameTheSystemTakesWorks)
{
    const auto privateToGroup = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    const auto modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    struct Case {
        const char* what;
        QString name;
        bool existing;
    };
    // The longest names leave no room for a longer temporary name beside them.
    const Case cases[] = {
        {"an old PDF readable by the group only", u"biglietti.pdf"_s, true},
        {"a name of 244 bytes", QString(240, u'a') + u".pdf"_s, false},
        {"a name of 250 bytes, replacing", QString(246, u'b') + u".pdf"_s, true},
        {"a name of 255 bytes", QString(251, u'c') + u".pdf"_s, false},
        {"a name of 255 bytes with accents", QString(125, u'è') + u"d.pdf"_s, true},
    };
    for (const Front front : {Front::Window, Front::CommandLine}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(nameOf(front));
            SCOPED_TRACE(c.what);
            const QString pdf = m_shared.filePath(c.name);
            QFile::remove(pdf);
            if (c.existing) {
                ASSERT_TRUE(writeBytes(pdf, kOldPdf));
                ASSERT_TRUE(QFile::setPermissions(pdf, privateToGroup));
            }
            const Told told = print(front, pdf);
            EXPECT_TRUE(told.done) << told.said.toStdString();
            EXPECT_TRUE(isWholePdf(readBytes(pdf)));
            EXPECT_EQ(entries(m_shared.path()), QStringList{c.name}) << "nothing else beside it";
            if (c.existing) {
                EXPECT_EQ(QFileInfo(pdf).permissions() & modeBits, privateToGroup);
            }
            QFile::remove(pdf);
        }
    }
}

// A second user at work in a folder that everyone may write, like the system's
// temporary folder. They watch it, try to read every file the program makes there,
// and the moment a name the program used is free again they put something of
// their own at it: a link to the victim's notes, or a file they own and may read.
// Their report: "ready", then a line for every file they could read or plant.
QStringList takeOver(const QString& shared, const QString& notes, bool link, const std::function<bool()>& stop)
{
    const QDir folder(shared);
    if (!QFileInfo(shared).isWritable())
        return {u"cannot write the shared folder"_s};
    QSet<QString> mine{u"pronto"_s};
    QSet<QString> seen;
    QStringList report{u"ready"_s};
    if (!writeBytes(folder.filePath(u"pronto"_s), "x"))
        return {u"cannot write the shared folder"_s};
    while (!stop()) {
        const QStringList now = entries(shared);
        for (const QString& name : now) {
            if (mine.contains(name) || seen.contains(name))
                continue;
            seen.insert(name);
            if (QFile file(folder.filePath(name)); file.open(QIODevice::ReadOnly))
                report << u"read "_s + name + u' ' + QString::fromLatin1(file.readAll().left(8).toHex());
        }
        for (const QString& name : QSet<QString>(seen)) {
            if (now.contains(name))
                continue;
            seen.remove(name);
            const QString path = folder.filePath(name);
            bool planted = false;
            if (link) {
                planted = QFile::link(notes, path);
            } else {
                QFile file(path);
                planted =
                    file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write("mio") == 3 &&
                    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
            }
            if (planted) {
                mine.insert(name);
                report << u"planted "_s + name;
            }
        }
    }
    return report;
}

TEST_F(PdfFile, AnotherUserInASharedFolderCanNeitherRedirectNorReadThePdf)
{
    if (!faults::canActAsAnotherUser())
        GTEST_SKIP() << "only root can play a second user here";
    ASSERT_TRUE(faults::shareLikeTmp(m_shared.path()));
    const QString notes = m_own.filePath(u"appunti.txt"_s);
    const QByteArray myNotes = "le mie note\n";
    ASSERT_TRUE(writeBytes(notes, myNotes));
    const QString pdf = m_shared.filePath(u"biglietti.pdf"_s);

    for (const Front front : {Front::CommandLine, Front::Window}) {
        for (const bool link : {true, false, true, false}) {
            SCOPED_TRACE(nameOf(front));
            SCOPED_TRACE(link ? "a link to the user's notes" : "a file of the other user's");
            for (const QString& name : entries(m_shared.path()))
                ASSERT_TRUE(QFile::remove(m_shared.filePath(name)));
            ASSERT_TRUE(writeBytes(notes, myNotes));
            // An earlier page the user keeps to themselves: no one else may read the new one either.
            ASSERT_TRUE(writeBytes(pdf, "%PDF-1.4 il vecchio\n"));
            ASSERT_TRUE(QFile::setPermissions(pdf, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

            faults::Child other;
            other.anotherUser = true;
            faults::Alongside intruder(
                other, [&](const std::function<bool()>& stop) { return takeOver(m_shared.path(), notes, link, stop); });
            const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!QFileInfo::exists(m_shared.filePath(u"pronto"_s)) && std::chrono::steady_clock::now() < waitUntil)
                QThread::msleep(1);
            if (!QFileInfo::exists(m_shared.filePath(u"pronto"_s))) {
                const faults::ChildOutcome& outcome = intruder.finish();
                if (!outcome.skipped.isEmpty())
                    GTEST_SKIP() << outcome.skipped.toStdString();
                FAIL() << "the other user never started: " << outcome.ended.toStdString() << ' '
                       << outcome.report.join(u' ').toStdString();
            }

            Told told;
            if (front == Front::CommandLine) {
                const test_support::Ran ran = test_support::runProgram({u"--pdf"_s, pdf, dataFile()});
                told = {ran.status == 0, ran.err};
            } else {
                told = print(front, pdf);
            }
            const faults::ChildOutcome& outcome = intruder.finish();
            ASSERT_TRUE(outcome.finished) << outcome.ended.toStdString();
            const QStringList report = outcome.report;

            EXPECT_TRUE(readBytes(notes) == myNotes) << "the notes behind the link were overwritten";
            EXPECT_TRUE(told.done) << told.said.toStdString();
            const QFileInfo made(pdf);
            EXPECT_EQ(made.ownerId(), QFileInfo(m_own.path()).ownerId()) << "the PDF is the user's own file";
            EXPECT_FALSE(made.isSymLink());
            const QByteArray bytes = readBytes(pdf);
            EXPECT_TRUE(bytes.startsWith("%PDF-") && bytes.right(32).contains("%%EOF")) << "the PDF is whole";
            EXPECT_EQ(made.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
            for (const QString& line : report) {
                EXPECT_TRUE(line == u"ready"_s || line.startsWith(u"planted "_s) || line.startsWith(u"read pronto "_s))
                    << "the other user read a file the program wrote: " << line.toStdString();
            }
            for (const QString& name : entries(m_shared.path())) {
                const QString path = m_shared.filePath(name);
                if (name != u"biglietti.pdf"_s) {
                    EXPECT_FALSE(readBytes(path).contains("%PDF")) << name.toStdString() << " holds the page";
                }
            }
        }
    }
}

}  // namespace
