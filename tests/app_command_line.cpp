// The installed program run from a script: the built executable as a child process,
// with no display and no platform chosen, as a cron job or a shell without X meets it.

#include "command_line.h"
#include "main_window.h"
#include "pdf_words.h"
#include "qt_setup.h"
#include "run_program.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

using test_support::entries;
using test_support::kProgram;
using test_support::PdfText;
using test_support::Ran;
using test_support::readBytes;
using test_support::readPdf;
using test_support::runProgram;
using test_support::writeBytes;
using namespace Qt::Literals::StringLiterals;

// The one page of a PDF, as pdftotext reads it.
PdfText pageOf(const QString& pdf)
{
    const PdfText page = readPdf(pdf);
    EXPECT_EQ(page.pages.size(), 1u) << pdf.toStdString();
    return page;
}

// The fields of a data file without its layout lines.
const QByteArray kAnna = test_support::fieldLinesOf(test_support::annaBianchi().campi);

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << kProgram.toStdString();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A file of the test's folder as the program names it to the user.
    QString shown(const QString& name) const { return QDir::toNativeSeparators(path(name)); }

    // The page the window's print command makes for the data in `dataFile`, into a PDF.
    QString printedByTheWindow(const QByteArray& dataFile)
    {
        QTemporaryDir program;
        EXPECT_TRUE(writeBytes(program.filePath(u"Tessola.ini"_s), dataFile));
        ScriptedUserInterface ui;
        const QString pdf = path(u"finestra.pdf"_s);
        ui.choosePdf(pdf);
        job::installFontSubstitutes();
        app::MainWindow window(ui, program.path());
        window.form_load();
        QTest::mouseClick(window.findChild<QPushButton*>(u"cmdStampa"_s), Qt::LeftButton);
        EXPECT_TRUE(ui.shown.empty());
        return pdf;
    }

    QTemporaryDir m_dir;
};

TEST_F(CommandLine, HelpAndVersionSpeakItalianOnStandardOutput)
{
    struct Case {
        QStringList arguments;
        QString starts;
    };
    const Case cases[] = {
        {{u"--help"_s}, u"Uso: tessolario [opzioni] [FILE]\n"_s},
        {{u"-h"_s}, u"Uso: tessolario [opzioni] [FILE]\n"_s},
        {{u"--pdf"_s, u"x.pdf"_s, u"--help"_s}, u"Uso: tessolario [opzioni] [FILE]\n"_s},
        {{u"-style"_s, u"Fusion"_s, u"--help"_s}, u"Uso: tessolario [opzioni] [FILE]\n"_s},
        {{u"--version"_s}, u"Tessolario 1.0.0\nby Tessolario Lab\n"_s},
        {{u"-v"_s}, u"Tessolario 1.0.0\n"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Ran r = runProgram(c.arguments);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.startsWith(c.starts)) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    const QString help = runProgram({u"--help"_s}).out;
    for (const char* option : {"-h, --help", "-v, --version", "--pdf FILE.pdf", "--print", "--printer NOME", "Opzioni:",
                               "Argomenti:", "opzioni comuni a tutti i programmi Qt", "-stylesheet FILE.qss"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(option))) << option;
    EXPECT_FALSE(QFileInfo::exists(path(u"x.pdf"_s)));
}

TEST_F(CommandLine, WrongCommandLinePrintsTheUsageAndEndsWithStatusTwo)
{
    struct Case {
        QStringList arguments;
        QString problem;
    };
    const Case cases[] = {
        {{u"--stampa"_s}, u"Opzione sconosciuta: --stampa"_s},
        {{u"-x"_s}, u"Opzione sconosciuta: -x"_s},
        {{u"--printer"_s, u"Ufficio"_s}, u"--printer vale solo con --print."_s},
        {{u"--print"_s, u"--printer"_s}, u"Manca il nome della stampante dopo --printer."_s},
        {{u"--print"_s, u"--printer="_s}, u"Manca il nome della stampante dopo --printer."_s},
        {{u"--pdf"_s, u"x.pdf"_s, u"--print"_s}, u"--pdf e --print non vanno insieme: una pagina per volta."_s},
        {{u"--pdf"_s}, u"Manca il nome del file PDF dopo --pdf."_s},
        {{u"--pdf="_s, path(u"a.tsl"_s)}, u"Manca il nome del file PDF dopo --pdf."_s},
        {{path(u"a.tsl"_s), path(u"b.tsl"_s)}, u"Un solo file di dati, non 2: "_s + path(u"a.tsl"_s)},
        // Qt's options are the window's: a page printed without it refuses them.
        {{u"--pdf"_s, path(u"x.pdf"_s), u"-style"_s, u"Fusion"_s}, u"Opzione sconosciuta: -style\n"_s},
        {{u"--print"_s, u"--reverse"_s}, u"Opzione sconosciuta: --reverse\n"_s},
        {{u"--pdf"_s, path(u"x.pdf"_s), u"-stylesheet=alto.qss"_s}, u"Opzione sconosciuta: -stylesheet\n"_s},
        {{path(u"a.tsl"_s), u"-style"_s}, u"Manca il valore dopo -style."_s},
        {{u"-platform=offscreen"_s}, u"Opzione sconosciuta: --platform"_s},
        {{u"--pdf"_s, path(u"x.pdf"_s), path(u"a.tsl"_s), path(u"b.tsl"_s)}, u"Un solo file di dati, non 2"_s},
        // An option forgotten after another, never a file named after it.
        {{u"--pdf"_s, u"--print"_s, path(u"a.tsl"_s)},
         u"Manca il nome del file PDF dopo --pdf: \"--print\" è un'opzione. Un file con questo nome si indica come "
         u"./--print."_s},
        {{u"--pdf"_s, u"-print"_s, path(u"a.tsl"_s)}, u"Manca il nome del file PDF dopo --pdf: \"-print\""_s},
        {{u"--pdf"_s, u"--altro"_s, path(u"a.tsl"_s)}, u"Manca il nome del file PDF dopo --pdf: \"--altro\""_s},
        {{u"--print"_s, u"--printer"_s, u"--pdf"_s}, u"Manca il nome della stampante dopo --printer: \"--pdf\""_s},
        // The option is named, not guessed from how the last argument ends.
        {{u"--print=sì"_s, path(u"a.tsl"_s)}, u"L'opzione --print non vuole un valore: --print=sì"_s},
        {{u"--pdf"_s, path(u"x.pdf"_s), u"-printer"_s}, u"Manca il nome della stampante dopo --printer."_s},
        {{u"--print"_s, u"--printer"_s, u"Ufficio"_s, u"--pdf"_s}, u"Manca il nome del file PDF dopo --pdf."_s},
    };
    ASSERT_TRUE(writeBytes(path(u"a.tsl"_s), kAnna));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Ran r = runProgram(c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.startsWith(c.problem)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(u"Uso: tessolario [opzioni]"_s)) << r.err.toStdString();
    }
    EXPECT_EQ(entries(m_dir.path()), QStringList{u"a.tsl"_s}) << "no PDF written, nothing else left";
    EXPECT_FALSE(QFileInfo::exists(u"--print"_s));
}

// The window takes a data file to load (a double click, "Open with", %f of the
// desktop entry) and Qt's own options, which Qt reads itself: each value goes with
// its option, never taken for the file.
TEST(CommandLineWindow, QtsOptionsAreLeftToQtAndTheFileGoesToTheWindow)
{
    struct Case {
        QStringList arguments;
        QString dataFile;
        QStringList qt;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{u"vecchio.tsl"_s}, u"vecchio.tsl"_s, {}},
        {{u"-style"_s, u"Fusion"_s}, {}, {u"-style"_s, u"Fusion"_s}},
        {{u"-style"_s, u"Fusion"_s, u"vecchio.tsl"_s}, u"vecchio.tsl"_s, {u"-style"_s, u"Fusion"_s}},
        {{u"vecchio.tsl"_s, u"--stylesheet"_s, u"alto-contrasto.qss"_s, u"-reverse"_s},
         u"vecchio.tsl"_s,
         {u"--stylesheet"_s, u"alto-contrasto.qss"_s, u"-reverse"_s}},
        {{u"-style=Windows"_s, u"-stylesheet=alto.qss"_s, u"a.tsl"_s},
         u"a.tsl"_s,
         {u"-style=Windows"_s, u"-stylesheet=alto.qss"_s}},
        {{u"-qwindowgeometry"_s, u"300x200+10+10"_s, u"-widgetcount"_s, u"-platform"_s, u"offscreen"_s, u"a.tsl"_s},
         u"a.tsl"_s,
         {u"-qwindowgeometry"_s, u"300x200+10+10"_s, u"-widgetcount"_s, u"-platform"_s, u"offscreen"_s}},
        // Qt takes the next argument whatever it is: so does the program.
        {{u"-qwindowtitle"_s, u"-reverse"_s, u"a.tsl"_s}, u"a.tsl"_s, {u"-qwindowtitle"_s, u"-reverse"_s}},
        {{u"-platformtheme"_s, u"a.tsl"_s}, {}, {u"-platformtheme"_s, u"a.tsl"_s}},
        {{u"-session"_s, u"1a2b_3c"_s, u"-plugin"_s, u"evdevtouch"_s, u"-testability"_s, u"-qdebug"_s},
         {},
         {u"-session"_s, u"1a2b_3c"_s, u"-plugin"_s, u"evdevtouch"_s, u"-testability"_s, u"-qdebug"_s}},
        {{u"./-reverse"_s}, u"./-reverse"_s, {}},
#if !defined(Q_OS_WIN)
        // X11's own, which Qt's X11 platform takes.
        {{u"-display"_s, u":5"_s, u"-name"_s, u"biglietti"_s, u"-geometry"_s, u"+0+0"_s, u"-nograb"_s, u"a.tsl"_s},
         u"a.tsl"_s,
         {u"-display"_s, u":5"_s, u"-name"_s, u"biglietti"_s, u"-geometry"_s, u"+0+0"_s, u"-nograb"_s}},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const command_line::CommandLine command =
            command_line::readCommandLine(QStringList{u"tessolario"_s} + c.arguments);
        ASSERT_EQ(command.mode, command_line::CommandLine::Mode::Window) << command.problem.toStdString();
        EXPECT_EQ(command.dataFile, c.dataFile);
        EXPECT_EQ(command.qtOptions, c.qt);
    }
#if defined(Q_OS_WIN)
    // Qt's platform on Windows has no X11 options: one is unknown there, as any other.
    EXPECT_EQ(command_line::readCommandLine({u"tessolario"_s, u"-display"_s, u":5"_s}).mode,
              command_line::CommandLine::Mode::Wrong);
#endif
}

// main()'s own arguments are bytes. A name that is not UTF-8 text would reach Qt
// with other characters in it, and name another file.
TEST(CommandLineBytes, AnArgumentThatIsNotUtf8IsRefusedAndShownByteForByte)
{
    struct Case {
        std::vector<QByteArray> arguments;
        const char* shown;  // nothing: read as it is
    };
    const Case cases[] = {
        {{"--pdf", "caf\xe9\xff.pdf"}, "caf\\xE9\\xFF.pdf"},
        {{"--pdf", "x.pdf", "d\xe9ti.tsl"}, "d\\xE9ti.tsl"},
        {{"--print", "--printer", "Uff\xc3"}, "Uff\\xC3"},
        {{"--pdf", "caff\xc3\xa8 \xed\xa0\x80.pdf"}, "caffè \\xED\\xA0\\x80.pdf"},  // a lone surrogate is no text
        {{"--pdf", "a\x01\xc0\xaf.pdf"}, "a\\x01\\xC0\\xAF.pdf"},                   // nor is an overlong slash
        {{"--pdf", "caff\xc3\xa8.pdf", "d\xc3\xa0ti.tsl"}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<QByteArray> bytes{"tessolario"};
        bytes.insert(bytes.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (QByteArray& argument : bytes)
            argv.push_back(argument.data());
        SCOPED_TRACE(bytes.back().toStdString());
        const command_line::CommandLine command = command_line::readCommandLine(int(argv.size()), argv.data());
#if defined(Q_OS_WIN)
        GTEST_SKIP() << "Windows hands its arguments to Qt as text";
#endif
        if (!c.shown) {
            EXPECT_EQ(command.mode, command_line::CommandLine::Mode::Pdf);
            EXPECT_EQ(command.pdf, QString::fromUtf8(c.arguments[1]));
            EXPECT_EQ(command.dataFile, QString::fromUtf8(c.arguments[2]));
            continue;
        }
        EXPECT_EQ(command.mode, command_line::CommandLine::Mode::Wrong);
        EXPECT_TRUE(command.problem.startsWith(u"Nome non valido: \""_s + QString::fromUtf8(c.shown) + u"\".\n"_s))
            << command.problem.toStdString();
        EXPECT_TRUE(command.problem.contains(u"non sono testo UTF-8"_s));
    }
}

#if defined(Q_OS_UNIX)
// The same from a shell, which hands the program any bytes: nothing is written
// under another name and the run ends with status 2, also for a data file that exists.
TEST_F(CommandLine, ANameThatIsNotUtf8EndsWithStatusTwoAndWritesNothing)
{
    ASSERT_TRUE(writeBytes(path(u"anna.tsl"_s), kAnna));
    const auto shell = [&](const QString& script) {
        const Ran ran =
            test_support::run(u"/bin/sh"_s, {u"-c"_s, script},
                              {.environment = {u"DISPLAY"_s, u"PROGRAM="_s + kProgram}, .folder = m_dir.path()});
        EXPECT_EQ(ran.end, Ran::End::Exited);
        return ran;
    };
    const Ran pdf = shell(u"exec \"$PROGRAM\" --pdf \"$(printf 'caf\\351\\377.pdf')\" anna.tsl"_s);
    EXPECT_EQ(pdf.status, 2);
    EXPECT_TRUE(pdf.err.startsWith(u"Nome non valido: \"caf\\xE9\\xFF.pdf\"."_s)) << pdf.err.toStdString();
    EXPECT_EQ(entries(m_dir.path()), QStringList{u"anna.tsl"_s}) << "no PDF under any name";

    const Ran data = shell(
        u"cp anna.tsl \"$(printf 'd\\351ti.tsl')\" && exec \"$PROGRAM\" --pdf x.pdf \"$(printf 'd\\351ti.tsl')\""_s);
    EXPECT_EQ(data.status, 2);
    EXPECT_TRUE(data.err.startsWith(u"Nome non valido: \"d\\xE9ti.tsl\"."_s)) << data.err.toStdString();
    EXPECT_FALSE(data.err.contains(u"non esiste"_s)) << "the file is there: it is not said to be missing";
    EXPECT_FALSE(QFileInfo::exists(path(u"x.pdf"_s)));

    // A name in UTF-8 is used byte for byte.
    const Ran accented = shell(u"exec \"$PROGRAM\" --pdf \"$(printf 'caff\\303\\250.pdf')\" anna.tsl"_s);
    EXPECT_EQ(accented.status, 0) << accented.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(u"caffè.pdf"_s)));
}
#endif

TEST_F(CommandLine, PdfIsExactlyThePageThePrintCommandMakes)
{
    struct Case {
        const char* what;
        QByteArray layout;
    };
    const Case cases[] = {
        {"6 x 2", "6\r\n2\r\n"},
        {"3 x 1", "3\r\n1\r\n"},
        {"no layout lines: the window's 6 x 2", ""},
        {"rows read as the print command reads them", "2.5 righe\r\n1e0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray data = kAnna + c.layout;
        const QString dataFile = path(u"anna.tsl"_s);
        ASSERT_TRUE(writeBytes(dataFile, data));
        const QString cli = path(u"biglietti.pdf"_s);

        const Ran r = runProgram({u"--pdf"_s, cli, dataFile});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty()) << r.out.toStdString() << r.err.toStdString();

        const PdfText page = pageOf(cli);
        EXPECT_GT(page.words.size(), 12u) << "cards with their lines";
        EXPECT_EQ(page, pageOf(printedByTheWindow(data)));
        EXPECT_EQ(readBytes(dataFile), data) << "the data file is only read";
        EXPECT_EQ(entries(m_dir.path()), (QStringList{u"anna.tsl"_s, u"biglietti.pdf"_s, u"finestra.pdf"_s}));
        QFile::remove(path(u"finestra.pdf"_s));
    }
}

TEST_F(CommandLine, WithoutAFileItPrintsTheDefaultDataFileAndLeavesItAlone)
{
    // A copy of the program in a folder of its own, beside its default data file.
    const QString program = path(u"programma/tessolario"_s);
    ASSERT_TRUE(QDir().mkpath(path(u"programma"_s)));
    ASSERT_TRUE(QFile::copy(kProgram, program));
    const QByteArray data = kAnna + "2\r\n2\r\n";
    const QString defaultFile = path(u"programma/Tessola.ini"_s);
    ASSERT_TRUE(writeBytes(defaultFile, data));
    const QDateTime modified = QFileInfo(defaultFile).lastModified();

    const QString pdf = path(u"biglietti.pdf"_s);
    const Ran r = runProgram({u"--pdf"_s, pdf}, {}, program);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(pageOf(pdf), pageOf(printedByTheWindow(data)));
    EXPECT_EQ(readBytes(defaultFile), data);
    EXPECT_EQ(QFileInfo(defaultFile).lastModified(), modified);
    EXPECT_EQ(entries(path(u"programma"_s)), (QStringList{u"Tessola.ini"_s, u"tessolario"_s}));

    // No default data file at all: said, and nothing written.
    ASSERT_TRUE(QFile::remove(defaultFile));
    QFile::remove(pdf);
    const Ran missing = runProgram({u"--pdf"_s, pdf}, {}, program);
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.startsWith(u"Il file dei dati non esiste:\n"_s + QDir::toNativeSeparators(defaultFile)))
        << missing.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(entries(path(u"programma"_s)), QStringList{u"tessolario"_s});
}

TEST_F(CommandLine, APdfNamedLikeADataFileIsRefusedAndTheFileKept)
{
    // The easy slip: the data file's name where the PDF's belongs, typed in the
    // program's folder.
    const QString programName = QFileInfo(kProgram).fileName();
    const QString program = path(u"programma/"_s + programName);
    ASSERT_TRUE(QDir().mkpath(path(u"programma"_s)));
    ASSERT_TRUE(QFile::copy(kProgram, program));
    const QByteArray data = kAnna + "2\r\n2\r\n";
    ASSERT_TRUE(writeBytes(path(u"programma/Tessola.ini"_s), data));
    ASSERT_TRUE(writeBytes(path(u"programma/copia.tsl"_s), data));
    const QStringList folder{u"Tessola.ini"_s, u"copia.tsl"_s, programName};
    const QStringList arguments[] = {
        {u"--pdf"_s, u"Tessola.ini"_s},
        {u"--pdf"_s, u"./Tessola.ini"_s, u"copia.tsl"_s},
        {u"--pdf"_s, u"copia.tsl"_s, u"copia.tsl"_s},
    };
    for (const QStringList& command : arguments) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        const Ran r = runProgram(command, {.folder = path(u"programma"_s)}, program);
        EXPECT_EQ(r.status, 1);
        const QString named =
            QDir::toNativeSeparators(QDir::cleanPath(QDir(path(u"programma"_s)).absoluteFilePath(command[1])));
        EXPECT_EQ(r.err.toStdString(),
                  (u"Impossibile scrivere il file:\n"_s + named + u"\nè il file dei dati\n"_s).toStdString());
        EXPECT_EQ(readBytes(path(u"programma/Tessola.ini"_s)), data);
        EXPECT_EQ(readBytes(path(u"programma/copia.tsl"_s)), data);
        EXPECT_EQ(entries(path(u"programma"_s)), folder);
    }
}

TEST_F(CommandLine, FailuresAreSaidInItalianAndLeaveNoPdf)
{
    ASSERT_TRUE(writeBytes(path(u"anna.tsl"_s), kAnna + "6\r\n2\r\n"));
    ASSERT_TRUE(writeBytes(path(u"righe.tsl"_s), kAnna + "0\r\n2\r\n"));
    ASSERT_TRUE(writeBytes(path(u"colonne.tsl"_s), kAnna + "6\r\ndue\r\n"));
    ASSERT_TRUE(writeBytes(path(u"troppe.tsl"_s), kAnna + "101\r\n1e9\r\n"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"cartella.tsl"_s));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"cartella.pdf"_s));
    const QByteArray oldPdf = "%PDF-1.4 il vecchio\n";
    ASSERT_TRUE(writeBytes(path(u"vecchio.pdf"_s), oldPdf));

    struct Case {
        const char* what;
        QString data;
        QString pdf;
        QString says;
        qint64 limitBytes = 0;
    };
    const QString pdf = path(u"vecchio.pdf"_s);
    // The reasons in Italian on Windows too, whatever the language of Windows.
    const QString aFolder = u"È una cartella"_s;
    const QString noFolder = u"File o cartella non trovati"_s;
    const Case cases[] =
    { {"missing data file", path(u"manca.tsl"_s), pdf, u"Il file dei dati non esiste:\n"_s + shown(u"manca.tsl"_s)},
      {"a folder as data file", path(u"cartella.tsl"_s), pdf,
       u"Impossibile leggere il file:\n"_s + shown(u"cartella.tsl"_s) + u'\n' + aFolder + u'\n'},
      {"rows out of range", path(u"righe.tsl"_s), pdf,
       u"Numero di righe per pagina non valido: \"0\".\nIndicare un numero non inferiore a 1 e non superiore a 100.\n"_s},
      {"columns not a number", path(u"colonne.tsl"_s), pdf, u"Numero di colonne per pagina non valido: \"due\".\n"_s},
      {"both too large", path(u"troppe.tsl"_s), pdf,
       u"Numero di righe per pagina non valido: \"101\".\nNumero di colonne per pagina non valido: \"1e9\".\n"_s},
      {"PDF in a folder that does not exist", path(u"anna.tsl"_s), path(u"manca/biglietti.pdf"_s),
       u"Impossibile scrivere il file:\n"_s + shown(u"manca/biglietti.pdf"_s) + u'\n' + noFolder + u'\n'},
      {"PDF over a folder", path(u"anna.tsl"_s), path(u"cartella.pdf"_s),
       u"Impossibile scrivere il file:\n"_s + shown(u"cartella.pdf"_s) + u"\nNon è un file ordinario.\n"_s},
#if defined(Q_OS_UNIX)
      {"disk full in the middle of the PDF", path(u"anna.tsl"_s), pdf,
       u"Impossibile scrivere il file:\n"_s + shown(u"vecchio.pdf"_s) + u"\nFile troppo grande\n"_s, 8 * 1024},
#endif
    };
    const QStringList before = entries(m_dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran r = runProgram({u"--pdf"_s, c.pdf, c.data}, {.limitBytes = c.limitBytes});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(c.says)) << r.err.toStdString();
        EXPECT_EQ(entries(m_dir.path()), before) << "no PDF, whole or in part, and no leftover";
        EXPECT_EQ(readBytes(pdf), oldPdf) << "an old PDF stays as it was";
        EXPECT_TRUE(entries(path(u"cartella.pdf"_s)).isEmpty());
    }

    // And the same old PDF is replaced by a whole new page when all is well.
    const Ran r = runProgram({u"--pdf"_s, pdf, path(u"anna.tsl"_s)});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
#if defined(Q_OS_WIN)
    // pdftotext is a Linux program: the install test reads the page of the Windows program.
    EXPECT_TRUE(readBytes(pdf).startsWith("%PDF-")) << "a new PDF";
#else
    EXPECT_EQ(pageOf(pdf), pageOf(printedByTheWindow(kAnna + "6\r\n2\r\n")));
#endif
}

TEST_F(CommandLine, AnOrdinaryUserIsToldTheSystemsReasonsInItalianToo)
{
    // The reasons come from the system; the program says them in its own language,
    // whatever the language of the system (the tests' is C).
    ASSERT_TRUE(writeBytes(path(u"segreto.tsl"_s), kAnna + "6\r\n2\r\n"));
    ASSERT_TRUE(writeBytes(path(u"anna.tsl"_s), kAnna + "6\r\n2\r\n"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"chiusa"_s));
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), open));
    ASSERT_TRUE(QFile::setPermissions(path(u"anna.tsl"_s), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(path(u"segreto.tsl"_s), {}));
    ASSERT_TRUE(QFile::setPermissions(path(u"chiusa"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                             QFileDevice::ReadOther | QFileDevice::ExeOther));
    // The program as any user can start it: a build may lie in a folder only its
    // owner can enter (a fresh clone in a private temporary folder).
    const QString program = path(u"tessolario"_s);
    ASSERT_TRUE(QFile::copy(kProgram, program));
    ASSERT_TRUE(QFile::setPermissions(program, open));
    struct Case {
        const char* what;
        QStringList arguments;
        QString says;
    };
    const Case cases[] = {
        {"a data file nobody may read",
         {u"--pdf"_s, path(u"x.pdf"_s), path(u"segreto.tsl"_s)},
         u"Impossibile leggere il file:\n"_s + path(u"segreto.tsl"_s) + u"\nPermesso negato\n"_s},
        {"a PDF in a folder the user cannot write",
         {u"--pdf"_s, path(u"chiusa/x.pdf"_s), path(u"anna.tsl"_s)},
         u"Impossibile scrivere il file:\n"_s + path(u"chiusa/x.pdf"_s) + u"\nPermesso negato\n"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran r = runProgram(c.arguments, {.ordinaryUser = true}, program);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.says);
    }
    QFile::setPermissions(path(u"chiusa"_s), open);
}

TEST_F(CommandLine, ARunThatSucceedsSaysNothingOnStandardError)
{
    ASSERT_TRUE(writeBytes(path(u"anna.tsl"_s), kAnna + "6\r\n2\r\n"));
    struct Case {
        const char* what;
        QStringList arguments;
    };
    std::vector<Case> cases = {
        {"a PDF", {u"--pdf"_s, path(u"anna.pdf"_s), path(u"anna.tsl"_s)}},
        {"the help", {u"--help"_s}},
        {"the version", {u"--version"_s}},
    };
#if defined(Q_OS_LINUX)
    // A file of /proc says it is empty and holds a line all the same: it exists.
    cases.push_back({"a file of /proc", {u"--pdf"_s, path(u"proc.pdf"_s), u"/proc/version"_s}});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran r = runProgram(c.arguments);  // without XDG_RUNTIME_DIR, as from cron
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, QString());
    }
#if defined(Q_OS_LINUX)
    EXPECT_TRUE(QFileInfo(path(u"proc.pdf"_s)).size() > 0);
#endif
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
TEST_F(CommandLine, WithoutADisplayTheWindowSaysHowToStartItAndEndsWithOne)
{
    struct Case {
        const char* what;
        QStringList environment;
        QString first;  // the first line said
    };
    const Case cases[] = {
        {"no display at all, as over ssh",
         {},
         u"Nessuno schermo: la finestra di Tessolario non si può aprire (DISPLAY non è impostata)."_s},
        {"a display nobody answers on",
         {u"DISPLAY=:65000"_s},
         u"Lo schermo \":65000\" non risponde: la finestra di Tessolario non si può aprire."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran r = runProgram({}, {.environment = c.environment});
        EXPECT_EQ(r.status, 1) << "an ordinary end, not an abort";
        EXPECT_EQ(r.out, QString());
        EXPECT_EQ(r.err, c.first + u"\nPer avviare il programma senza uno schermo: xvfb-run "_s + kProgram +
                             u"\nPer stampare la pagina senza finestra: "_s + kProgram +
                             u" --pdf FILE.pdf (le opzioni con --help)\n"_s);
    }
}
#endif

#if defined(Q_OS_LINUX)
// Where the window's side is a module of its own, the program file carries it: the
// program copied alone into a folder of its own runs --pdf without loading it or the
// libraries it needs, and --print loads it from the program file, from memory, never
// a file named like it where the program lies or is started.
TEST_F(CommandLine, TheProgramFileAloneRunsPdfWithoutTheWindowsSideAndPrintWithIt)
{
    if (test_support::kWindowModule.isEmpty())
        GTEST_SKIP() << "the program is one file here";
    ASSERT_TRUE(QDir().mkpath(path(u"programma"_s)));
    const QString program = path(u"programma/tessolario"_s);
    ASSERT_TRUE(QFile::copy(kProgram, program));
    const QString moduleName = QFileInfo(test_support::kWindowModule).fileName();
    for (const QString& planted : {moduleName, u"programma/"_s + moduleName})
        ASSERT_TRUE(writeBytes(path(planted), "not a library"));
    ASSERT_TRUE(writeBytes(path(u"anna.tsl"_s), kAnna + "2\r\n2\r\n"));

    const QString pdf = path(u"biglietti.pdf"_s);
    const Ran printed = runProgram({u"--pdf"_s, pdf, u"anna.tsl"_s},
                                   {.environment = {u"LD_DEBUG=files"_s}, .folder = m_dir.path()}, program);
    EXPECT_EQ(printed.status, 0) << printed.err.toStdString();
    EXPECT_EQ(readBytes(pdf).left(5), "%PDF-");
    EXPECT_TRUE(printed.err.contains(u"libQt6Gui"_s)) << "the loader's account of the files it opened";
    for (const QString& loaded : {u"libQt6Widgets"_s, u"libQt6PrintSupport"_s, u"tessolario-window"_s})
        EXPECT_FALSE(printed.err.contains(loaded)) << loaded.toStdString();

    // No spooler answers here: --print got as far as asking one.
    const Ran print = runProgram({u"--print"_s, u"anna.tsl"_s},
                                 {.environment = {u"LD_DEBUG=files"_s}, .folder = m_dir.path()}, program);
    EXPECT_EQ(print.status, 1);
    EXPECT_TRUE(print.err.contains(u"Il sistema di stampa non risponde"_s)) << print.err.toStdString();
    EXPECT_TRUE(print.err.contains(u"file=/proc/self/fd/"_s)) << print.err.toStdString();
    EXPECT_TRUE(print.err.contains(u"libQt6PrintSupport"_s));
    EXPECT_FALSE(print.err.contains(u"file="_s + moduleName)) << print.err.toStdString();
    EXPECT_FALSE(print.err.contains(u"/"_s + moduleName)) << print.err.toStdString();
}

#if defined(TESSOLARIO_NO_MEMORY_FILES)
// Where the system gives no file in memory to load the window's side from (a kernel
// older than memfd_create, no /proc), the window and --print say so and end with one,
// and --pdf runs all the same.
TEST_F(CommandLine, WithoutAFileInMemoryTheWindowsSideIsSaidToBeUnavailable)
{
    ASSERT_TRUE(writeBytes(path(u"anna.tsl"_s), kAnna + "2\r\n2\r\n"));
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    struct Case {
        const char* what;
        QString program;
        QStringList before;  // the arguments before the program's own
        QStringList environment;
        QString says;
    };
    const Case cases[] = {
        {"a kernel without memfd_create",
         kProgram,
         {},
         // Loaded ahead of the sanitizers' library, where the program has them.
         {u"LD_PRELOAD="_s + QStringLiteral(TESSOLARIO_NO_MEMORY_FILES),
          u"ASAN_OPTIONS="_s + sanitizer + (sanitizer.isEmpty() ? u""_s : u":"_s) + u"verify_asan_link_order=0"_s},
         u"Il sistema non permette di creare un file in memoria (memfd_create): Funzione non implementata."_s},
        // A sanitizer reads the process's own maps there: the run would not start.
        {"no /proc",
         sanitizer.isEmpty() ? u"unshare"_s : QString(),
         {u"--user"_s, u"--map-root-user"_s, u"--mount"_s, u"sh"_s, u"-c"_s,
          u"mount -t tmpfs none /proc && exec \"$0\" \"$@\""_s, kProgram},
         {},
         u"Il sistema non mostra i file aperti del programma in /proc/self/fd (/proc manca o non è montato)."_s},
    };
    const QString cannot = u"Tessolario non può aprire la finestra né stampare su una stampante: "_s
                           u"non riesce a caricare una sua parte.\n"_s;
    const QStringList windowSide[] = {{u"--print"_s, u"anna.tsl"_s}, {u"-platform"_s, u"offscreen"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.program.isEmpty())
            continue;
        if (c.program == u"unshare"_s &&
            !test_support::run(c.program, c.before.mid(0, 6) + QStringList{u"true"_s}).succeeded())
            continue;  // no namespaces of the test's own here
        const QString pdf = path(u"biglietti.pdf"_s);
        QFile::remove(pdf);
        const Ran printed = runProgram(c.before + QStringList{u"--pdf"_s, pdf, u"anna.tsl"_s},
                                       {.environment = c.environment, .folder = m_dir.path()}, c.program);
        EXPECT_EQ(printed.status, 0) << printed.err.toStdString();
        EXPECT_EQ(readBytes(pdf).left(5), "%PDF-");
        for (const QStringList& arguments : windowSide) {
            SCOPED_TRACE(arguments.join(u' ').toStdString());
            const Ran r =
                runProgram(c.before + arguments, {.environment = c.environment, .folder = m_dir.path()}, c.program);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, cannot + c.says + u'\n');
        }
    }
}
#endif
#endif

}  // namespace
