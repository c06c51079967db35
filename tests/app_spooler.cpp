#include "main_window.h"
#include "pdf_words.h"
#include "private_spooler.h"
#include "program_info.h"
#include "qt_setup.h"
#include "run_program.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "spooler.h"
#include "spooler_report.h"
#include "test_support.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace {

const auto mario = test_support::marioToPrint;

using printing::spooler::JobState;
using test_support::q;

const QString kTitle = q("Tessolario");

// The queues of the tests' spooler. A4 margins in millimetres: a printer that
// prints the whole sheet, and one that keeps 6.35 mm at the sides and 12.7 mm at
// the top and bottom free, as many office printers do.
const QString kWhole = q("Intera");
const QString kMargins = q("Margini");
const QString kRejecting = q("Respinge");
const QString kStopped = q("Ferma");
const QString kVanishing = q("Sparisce");
// Queues that go the way a real printer's do, through cups-filters' pdftopdf: the
// same margins as Margini; Letter paper alone; A4 and Letter with Letter the
// default; two pages a sheet by default; 20 mm free all round, which the right
// column runs into; a device that cannot be opened; a filter that fails.
const QString kReal = q("Reale");
const QString kLetter = q("Lettera");
const QString kLetterDefault = q("LetteraPredefinita");
const QString kTwoUp = q("DuePagine");
const QString kWide = q("Bordi");
const QString kBroken = q("Guasta");
const QString kFailing = q("FiltroRotto");
const QMarginsF kOfficeMargins(6.35, 12.7, 6.35, 12.7);
// A network printer that is off: nothing listens where its device points.
const QString kAway = q("Spenta");
// Queues whose jobs wait at the gate (the whole sheet, and Margini's margins): a
// job the spooler took is still being followed whenever the spooler freezes.
const QString kGated = q("Cancello");
const QString kGatedMargins = q("CancelloMargini");
// A printer out of paper until the gate opens.
const QString kNoPaper = q("SenzaCarta");

// What the window and the command line say of the tests' spooler, which is this computer's.
const QString kSilent = q("Il sistema di stampa non risponde (il servizio di stampa di questo computer).");
const QString kMayPrint = q("Il sistema di stampa non risponde (il servizio di stampa di questo computer) dopo aver "
                            "ricevuto la pagina per la stampante:\r\r%1\r\rLa pagina potrebbe essere stampata: "
                            "controllare la coda prima di stamparla di nuovo.");

// One spooler for every test of the suite: starting it is most of what a test costs.
class Spooler : public WindowTest {
protected:
    static void SetUpTestSuite()
    {
        // The window's waits in this process, shortened; the program started as a
        // command keeps the real ones, and so do the tests of a frozen spooler.
        printing::spooler::setTimeLimits({std::chrono::milliseconds(400), std::chrono::milliseconds(3000)});
        spooler = new PrivateSpooler(queues());
        if (!spooler->start())
            startError = spooler->error();
    }
    static std::vector<PrivateSpooler::Queue> queues()
    {
        using Paper = PrivateSpooler::Queue::Paper;
        return {{.name = kWhole},
                {.name = kMargins, .margins = kOfficeMargins},
                {.name = kRejecting},
                {.name = kStopped},
                {.name = kVanishing},
                {.name = kReal, .margins = kOfficeMargins, .pdftopdf = true},
                {.name = kLetter, .paper = Paper::LetterOnly, .pdftopdf = true},
                {.name = kLetterDefault, .paper = Paper::LetterDefault, .pdftopdf = true},
                {.name = kTwoUp, .pdftopdf = true, .defaults = {q("number-up 2")}},
                {.name = kWide, .margins = QMarginsF(20, 20, 20, 20), .pdftopdf = true},
                {.name = kBroken, .pdftopdf = true, .unwritable = true},
                {.name = kFailing, .pdftopdf = true, .failingFilter = true},
                {.name = kAway, .device = q("ipp://127.0.0.1:1/ipp/print")},
                {.name = kGated, .gated = true},
                {.name = kGatedMargins, .margins = kOfficeMargins, .gated = true},
                {.name = kNoPaper, .paperOut = true}};
    }
    // For the tests that come later in the same run, after one that ended it.
    static void restartSpooler()
    {
        delete spooler;
        spooler = new PrivateSpooler(queues());
        ASSERT_TRUE(spooler->start()) << spooler->error().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete spooler;
        spooler = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        WindowTest::SetUp();
        // The queues serve every test of the run: a test looks at its own jobs only.
        for (const PrivateSpooler::Queue& queue : queues()) {
            for (const PrivateSpooler::Job& job : spooler->jobs(queue.name))
                m_before = std::max(m_before, job.id);
        }
    }

    // The jobs the queue got in this test.
    std::vector<PrivateSpooler::Job> jobs(const QString& queue)
    {
        std::vector<PrivateSpooler::Job> mine;
        for (const PrivateSpooler::Job& job : spooler->jobs(queue)) {
            if (job.id > m_before)
                mine.push_back(job);
        }
        return mine;
    }

    // A window on a default data file holding mario(), six rows of two cards.
    app::MainWindow& start() { return WindowTest::start(mario()); }

    // The person picks the queue in the print dialog, the number of copies, what
    // Qt's CUPS dialog offers beyond QPrinter's settings (`dialog`, name and value in
    // turn, kept where its print engine reads them) and both sides or not;
    // `whileOpen` runs before the dialog closes.
    void choose(const QString& queue, int copies = 1, std::function<void()> whileOpen = {},
                const QStringList& dialog = {}, QPrinter::DuplexMode duplex = QPrinter::DuplexNone)
    {
        m_ui.onPrinter = [=](QPrinter& printer) {
            printer.setPrinterName(queue);
            printer.setCopyCount(copies);
            printer.setDuplex(duplex);
            printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00), dialog);
            EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
            if (whileOpen)
                whileOpen();
            return true;
        };
    }

    void print() { click(q("cmdStampa")); }

    // The one job the queue got, once the spooler has written it to the queue's file.
    PrivateSpooler::Job onlyJob(const QString& queue)
    {
        const auto got = jobs(queue);
        EXPECT_EQ(got.size(), 1u);
        if (got.empty())
            return {};
        EXPECT_TRUE(spooler->waitUntilCompleted(queue, got.front().id)) << spooler->errorLog().toStdString();
        return got.front();
    }

    static PrivateSpooler* spooler;
    static QString startError;

    int m_before = 0;
};

// The page on the queue's paper is the card page at its true size, however it was
// placed there: the rows 47.5 mm apart, the columns 104.5 mm, the line pitch
// 3.4375 mm, as the six-by-two design has them.
void expectTrueSize(const QString& pdf)
{
    const test_support::PdfText read = test_support::readPdf(pdf);
    EXPECT_EQ(read.pages.size(), 1u);
    std::vector<test_support::Word> roles;
    std::vector<test_support::Word> streets;
    for (const test_support::Word& word : read.words) {
        if (word.text == q("Presidente"))
            roles.push_back(word);
        if (word.text == q("Via"))
            streets.push_back(word);
    }
    ASSERT_EQ(roles.size(), 12u) << "every card, whole";
    ASSERT_EQ(streets.size(), 12u);
    const auto byPlace = [](const auto& a, const auto& b) {
        return std::lround(a.yMax) != std::lround(b.yMax) ? a.yMax < b.yMax : a.xMin < b.xMin;
    };
    std::sort(roles.begin(), roles.end(), byPlace);
    std::sort(streets.begin(), streets.end(), byPlace);
    constexpr double kTolerance = 0.05;
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        if (i % 2 == 1) {
            EXPECT_NEAR(roles[i].xMin - roles[i - 1].xMin, 104.5, kTolerance);
        }
        if (i >= 2) {
            EXPECT_NEAR(roles[i].yMax - roles[i - 2].yMax, 47.5, kTolerance);
        }
        EXPECT_NEAR(streets[i].yMax - roles[i].yMax, 3.4375, kTolerance);
    }
}

PrivateSpooler* Spooler::spooler = nullptr;
QString Spooler::startError;

// What the spooler wrote to the queue's file is the page of the card design, with
// the grid's origin at the top-left corner of the printable area the queue's PPD
// gives: every line, the credit, a logo and a cut mark of each row in place.
TEST_F(Spooler, ThePageReachesTheQueueWithItsOriginAtThePrintableArea)
{
    struct Case {
        QString queue;
        QPointF origin;  // the printable area's corner on the sheet, millimetres
        bool asks;       // the 12.7 mm bottom margin cuts the last row
    };
    const Case cases[] = {{kWhole, {0, 0}, false}, {kMargins, {6.35, 12.7}, true}, {kReal, {6.35, 12.7}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue.toStdString());
        start();
        choose(c.queue);
        m_ui.answers = {true};
        print();
        EXPECT_EQ(m_ui.shown.size(), c.asks ? 1u : 0u);
        for (const auto& shown : m_ui.shown)
            EXPECT_TRUE(shown.question) << shown.text.toStdString();
        m_ui.answers.clear();
        const PrivateSpooler::Job job = onlyJob(c.queue);
        EXPECT_EQ(job.copies, 1);
        const QString pdf = spooler->output(c.queue);
        ASSERT_TRUE(QFileInfo::exists(pdf));

        const test_support::PdfText read = test_support::readPdf(pdf);
        ASSERT_EQ(read.pages.size(), 1u);
        EXPECT_TRUE(test_support::outputOf(q("pdfinfo"), {pdf}).contains(q("pts (A4)")));
        const QStringList texts = test_support::marioCardLines();
        const QString credit = q("by ") + QString::fromUtf8(program_info::kAuthorCredit);
        constexpr double kLeadingAllowance = 0.2;  // pdftotext ends a word at the descent, above the line box
        // Qt writes A4 as 595 x 842 points, the PPD's A4 is 595.28 x 841.89, and
        // pdftopdf centres the one on the other: 0.05 mm sideways.
        const double kEdge = c.queue == kReal ? 0.06 : 0.01;
        for (int r = 0; r < 6; ++r) {
            for (int col = 0; col < 2; ++col) {
                SCOPED_TRACE(testing::Message() << "card " << r << "," << col);
                const double T = 5 + r * 47.5;
                const double L = 5 + col * 104.5;
                const auto lines = test_support::linesIn(read.words, c.origin, QRectF(L, T, 104.5, 47.5));
                ASSERT_EQ(lines.size(), 9u);
                for (int k = 0; k < 8; ++k) {
                    EXPECT_EQ(test_support::textOf(lines[k]), texts[k]);
                    const double bottom = T + 10 + k * 3.4375;
                    EXPECT_LE(lines[k].back().yMax - c.origin.y(), bottom + kEdge);
                    EXPECT_GE(lines[k].back().yMax - c.origin.y(), bottom - kLeadingAllowance);
                    EXPECT_NEAR(lines[k].back().xMax - c.origin.x(), L + 84.5, kEdge);
                }
                EXPECT_EQ(test_support::textOf(lines[8]), credit);
                EXPECT_NEAR(lines[8].back().yMax - c.origin.y(), T + 37.5, kLeadingAllowance);
                EXPECT_NEAR((lines[8].front().xMin + lines[8].back().xMax) / 2 - c.origin.x(), L + 4, kEdge);
            }
        }

        // The logos and the cut marks, as a viewer shows the spooled page.
        const QString png = m_program.filePath(q("pagina"));
        test_support::outputOf(q("pdftoppm"), {q("-r"), q("200"), q("-png"), q("-singlefile"), pdf, png});
        const QImage page(png + q(".png"));
        ASSERT_FALSE(page.isNull());
        const auto pixel = [&](double x, double y) {
            return page.pixelColor(int((c.origin.x() + x) * 200 / 25.4), int((c.origin.y() + y) * 200 / 25.4));
        };
        // A 0.1 mm line is under one pixel high here: the darkest within a pixel of it.
        const auto line = [&](double x, double y) {
            return std::min(
                {pixel(x, y - 0.127).lightness(), pixel(x, y).lightness(), pixel(x, y + 0.127).lightness()});
        };
        for (int r = 0; r < 6; ++r) {
            SCOPED_TRACE(r);
            const double logoTop = 5 + r * 47.5 + 27.5;
            EXPECT_NE(pixel(5 + 4, logoTop + 4), QColor(Qt::white)) << "first logo";
            EXPECT_NE(pixel(15 + 4, logoTop + 4), QColor(Qt::white)) << "second logo";
            if (r > 0) {
                EXPECT_LT(line(6, r * 47.5), 160) << "left tick";
                EXPECT_LT(line(195, r * 47.5), 160) << "right tick";
                EXPECT_LT(pixel(100, r * 47.5 - 0.8).lightness(), 160) << "middle tick";
                EXPECT_EQ(pixel(8, r * 47.5), QColor(Qt::white));
            }
        }
    }
}

TEST_F(Spooler, TheCopiesChosenInTheDialogReachTheJob)
{
    start();
    choose(kWhole, 3);
    print();
    EXPECT_TRUE(m_ui.shown.empty());
    const PrivateSpooler::Job job = onlyJob(kWhole);
    EXPECT_EQ(job.copies, 3);
    // The spooler makes the copies: the document holds the page once.
    EXPECT_EQ(test_support::readPdf(spooler->output(kWhole)).pages.size(), 1u);
}

// On the queue with 12.7 mm free at the bottom the last row's lowest lines, logos
// and credit fall off the sheet's printable part: the user is asked first.
TEST_F(Spooler, APageThatDoesNotFitIsAskedAboutAndNoPrintsNothing)
{
    app::MainWindow& w = start();
    const data::Linea fromTheFile = w.Linea();
    choose(kMargins);
    m_ui.answers = {false};
    print();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].title, kTitle);
    EXPECT_TRUE(m_ui.shown[0].question);
    // The ink ends at the credit of the last row, 280 mm down; the printable area
    // is 297 - 2 x 12.7 = 271.6 mm high.
    EXPECT_EQ(m_ui.shown[0].text,
              q("La pagina va oltre l'area stampabile della stampante \"Margini\" di 8,4 mm in basso.\r\r"
                "Resterebbero fuori:\r"
                "- ultima riga (6): 2 linee di testo, i loghi e la dicitura dell'autore\r\r"
                "Stampare comunque?"));
    EXPECT_TRUE(jobs(kMargins).empty()) << "nothing sent";
    EXPECT_EQ(w.Linea(), fromTheFile);

    m_ui.shown.clear();
    m_ui.answers = {true};
    print();
    EXPECT_EQ(m_ui.shown.size(), 1u) << "asked again, then printed";
    EXPECT_EQ(onlyJob(kMargins).copies, 1);
    EXPECT_EQ(w.Linea()[1], q("Dott. Mario Rossi"));
}

// With 20 mm free all round the page runs past the printable area at the foot and
// at the right as far as its ink goes, and past the sheet's own edge by part of that.
TEST_F(Spooler, TheFitQuestionSaysTheMillimetresPastThePrintableAreaAndOffTheSheet)
{
    start();
    choose(kWide);
    m_ui.answers = {false};
    print();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    const QStringList lines = m_ui.shown[0].text.split(u'\r');
    EXPECT_EQ(lines.value(0).toStdString(),
              "La pagina va oltre l'area stampabile della stampante \"Bordi\" di 23,0 mm in basso e di 26,0 mm a "
              "destra. Di questi, 3,0 mm in basso e 6,0 mm a destra sono fuori dal foglio.");
    EXPECT_EQ(lines.value(3), q("- riga 1: 8 linee di testo"));
    EXPECT_EQ(lines.value(8),
              q("- ultima riga (6): 8 linee di testo, i loghi, la dicitura dell'autore e i segni di taglio"));
    EXPECT_TRUE(jobs(kWide).empty());
}

// A page the spooler does not take is said, with the printer and the spooler's
// own words; nothing claims it was printed.
TEST_F(Spooler, ARejectingQueueAndAQueueDeletedAfterTheDialogAreReported)
{
    ASSERT_TRUE(spooler->run(q("cupsreject"), {kRejecting})) << spooler->error().toStdString();
    struct Case {
        QString queue;
        std::function<void()> whileOpen;
        const char* reason;  // what the spooler says, in its own words
    };
    const Case cases[] = {
        {kRejecting, {}, "is not accepting jobs"},
        {kVanishing,
         [] {
             ASSERT_TRUE(spooler->run(q("lpadmin"), {q("-x"), kVanishing}));
         },
         "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue.toStdString());
        start();
        choose(c.queue, 1, c.whileOpen);
        print();
        ASSERT_EQ(m_ui.shown.size(), 1u);
        EXPECT_EQ(m_ui.shown[0].title, kTitle);
        EXPECT_FALSE(m_ui.shown[0].question);
        const QString text = m_ui.shown[0].text;
        EXPECT_TRUE(text.startsWith(q("Impossibile stampare sulla stampante:\r\r") + c.queue +
                                    q("\r\rRisposta del sistema di stampa: ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(q(c.reason))) << text.toStdString();
        EXPECT_TRUE(jobs(c.queue).empty());
        EXPECT_FALSE(QFileInfo::exists(spooler->output(c.queue)));
    }
}

// A stopped queue keeps the job until it is started again, and the spooler says
// why it stopped: the page is said to wait, with those words, and nobody is told
// to print it again. A job held at the user's own wish waits the same way.
TEST_F(Spooler, APageTheSpoolerHoldsIsSaidToWaitWithTheReason)
{
    ASSERT_TRUE(spooler->run(q("cupsdisable"), {q("-r"), q("carta finita"), kStopped}))
        << spooler->error().toStdString();
    const QString waiting = q("La pagina è in attesa sulla stampante:\r\rFerma\r\rRisposta del sistema di stampa: "
                              "la stampante è ferma: carta finita (in pausa)\r\r"
                              "Uscirà quando la stampante sarà di nuovo in funzione: non occorre stamparla di "
                              "nuovo.");
    start();
    choose(kStopped);
    print();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_FALSE(m_ui.shown[0].question);
    EXPECT_EQ(m_ui.shown[0].text, waiting);

    const QString data = m_program.filePath(q("anna.tsl"));
    ASSERT_TRUE(test_support::writeBytes(data, test_support::fileOf(mario())));
    const test_support::Ran ran = test_support::runProgram({q("--print"), q("--printer"), kStopped, data});
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.err, QString(waiting).replace(u'\r', u'\n') + u'\n');

    const auto held = jobs(kStopped);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].state, int(JobState::Pending));
    EXPECT_FALSE(QFileInfo::exists(spooler->output(kStopped)));
    ASSERT_TRUE(spooler->run(q("cupsenable"), {kStopped}));
    EXPECT_TRUE(spooler->waitUntilCompleted(kStopped, held[1].id));
    EXPECT_GT(test_support::readPdf(spooler->output(kStopped)).words.size(), 0u);

    // Held until someone releases it, as chosen in the dialog.
    m_ui.shown.clear();
    choose(kWhole, 1, [] {}, {q("job-hold-until"), q("indefinite")});
    print();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    ASSERT_EQ(jobs(kWhole).size(), 1u);
    EXPECT_EQ(m_ui.shown[0].text.toStdString(),
              q("La pagina è in attesa sulla stampante:\r\rIntera\r\rRisposta del sistema di stampa: "
                "il lavoro è trattenuto (trattenuto su richiesta)\r\r"
                "Sarà stampata solo quando qualcuno la rilascerà dalla coda di stampa (lavoro %1): non occorre "
                "stamparla di nuovo.")
                  .arg(jobs(kWhole)[0].id)
                  .toStdString());
    EXPECT_EQ(jobs(kWhole)[0].state, int(JobState::Held));
}

// The spooler took the page and then could not print it: a device it cannot open,
// a filter that fails. Said with the spooler's words, in the window and from a
// script, whose exit status says nothing was printed.
TEST_F(Spooler, AJobThatFailsAfterTheSpoolerTookItIsSaid)
{
    const QString data = m_program.filePath(q("anna.tsl"));
    ASSERT_TRUE(test_support::writeBytes(data, test_support::fileOf(mario())));
    // The state in the program's words, then the spooler's own; the printer's
    // message may or may not have changed yet ("Filter failed") when the job is seen.
    struct Case {
        QString queue;
        const char* state;
        QStringList says;
    };
    const Case cases[] = {
        {kBroken, "il lavoro è stato fermato", {}},
        {kFailing, "il lavoro è terminato con errori: ", {q("the test printer is broken")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue.toStdString());
        const QString failed = q("Impossibile stampare sulla stampante:\r\r") + c.queue +
                               q("\r\rRisposta del sistema di stampa: ") + q(c.state);
        const auto expectSaid = [&](QString text, const QString& lineBreak) {
            EXPECT_TRUE(text.replace(lineBreak, q("\r")).startsWith(failed)) << text.toStdString();
            for (const QString& words : c.says)
                EXPECT_TRUE(text.contains(words)) << text.toStdString();
            EXPECT_FALSE(text.contains(q("job-"))) << "no bare keyword: " << text.toStdString();
        };
        start();
        choose(c.queue);
        print();
        ASSERT_EQ(m_ui.shown.size(), 1u);
        EXPECT_FALSE(m_ui.shown[0].question);
        expectSaid(m_ui.shown[0].text, q("\r"));

        const test_support::Ran ran = test_support::runProgram({q("--print"), q("--printer"), c.queue, data});
        EXPECT_EQ(ran.status, 1);
        expectSaid(ran.err, q("\n"));
        EXPECT_EQ(jobs(c.queue).size(), 2u) << "both were taken";
    }
}

// A printer that has no A4 paper: Qt gives the missing paper no margins, so the
// page would seem to fit, and the spooler would shrink it onto Letter. The user is
// asked first; Yes prints the page at its true size on the printer's paper. A
// printer with A4 among its papers gets an A4 page whatever its default.
TEST_F(Spooler, APrinterWithoutA4IsAskedAboutAndThePageIsNeverScaled)
{
    const QString noA4 = q("La stampante \"Lettera\" non ha carta A4: la sua carta è Letter / ANSI A.\r\r"
                           "La pagina sarebbe stampata a grandezza naturale su un foglio di un altro formato, "
                           "e ciò che non vi entra resterebbe fuori.");
    start();
    choose(kLetter);
    m_ui.answers = {false};
    print();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_TRUE(m_ui.shown[0].question);
    EXPECT_EQ(m_ui.shown[0].text, noA4 + q("\r\rStampare comunque?"));
    EXPECT_TRUE(jobs(kLetter).empty()) << "nothing sent";

    m_ui.shown.clear();
    m_ui.answers = {true};
    print();
    EXPECT_EQ(m_ui.shown.size(), 1u) << "asked again, then printed";
    onlyJob(kLetter);
    EXPECT_TRUE(test_support::outputOf(q("pdfinfo"), {spooler->output(kLetter)}).contains(q("612 x 792 pts (letter)")));
    expectTrueSize(spooler->output(kLetter));

    const QString data = m_program.filePath(q("anna.tsl"));
    ASSERT_TRUE(test_support::writeBytes(data, test_support::fileOf(mario())));
    const test_support::Ran ran = test_support::runProgram({q("--print"), q("--printer"), kLetter, data});
    EXPECT_EQ(ran.status, 0);
    // The command line speaks with Qt's Italian, as the installed window does: the
    // paper's name too.
    EXPECT_EQ(ran.err, QString(noA4).replace(u'\r', u'\n').replace(q("è Letter /"), q("è Lettera /")) +
                           q("\n\nLa pagina è stata mandata comunque alla stampante.\n"))
        << ran.err.toStdString();

    m_ui.shown.clear();
    choose(kLetterDefault);
    print();
    EXPECT_TRUE(m_ui.shown.empty());
    onlyJob(kLetterDefault);
    EXPECT_TRUE(test_support::outputOf(q("pdfinfo"), {spooler->output(kLetterDefault)}).contains(q("pts (A4)")));
    expectTrueSize(spooler->output(kLetterDefault));
}

// Pages per sheet, fitting, a set or range of pages or another paper, chosen in
// the dialog's Proprietà or set as the queue's own default, would shrink, turn or
// leave out the page of cards: it always goes one to a sheet, upright, at its
// true size. What the user may choose still reaches the job: copies, both sides.
TEST_F(Spooler, OnePagePerSheetAtTrueSizeWhateverTheDialogOrTheQueueSays)
{
    struct Case {
        QString queue;
        QStringList dialog;  // what Qt's CUPS dialog keeps on the printer, name and value in turn
    };
    const Case cases[] = {
        {kTwoUp, {}},
        {kReal,
         {q("number-up"), q("2"), q("number-up-layout"), q("lrtb"), q("fit-to-page"), q("true"), q("page-set"),
          q("even"), q("page-ranges"), q("2"), q("PageSize"), q("Letter")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue.toStdString());
        start();
        choose(
            c.queue, 2, [] {}, c.dialog, QPrinter::DuplexLongSide);
        m_ui.answers = {true};
        print();
        const PrivateSpooler::Job job = onlyJob(c.queue);
        EXPECT_EQ(job.copies, 2);
        EXPECT_EQ(job.sides, q("two-sided-long-edge"));
        const QString pdf = spooler->output(c.queue);
        const QString info = test_support::outputOf(q("pdfinfo"), {pdf});
        EXPECT_TRUE(info.contains(q("pts (A4)"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(q("Page rot:\\s+0")))) << info.toStdString();
        expectTrueSize(pdf);
    }
}

// From a script, with no dialog: the named queue gets the same page; what the
// spooler refuses and what the printer cannot print are said on standard error.
struct CommandLineCase {
    const char* name;
    QStringList arguments;  // before the data file
    int status;
    const char* exactly;  // standard error, when it is known whole
    const char* starts;   // otherwise what it begins with,
    QStringList holds;    // holds
    const char* ends;     // and ends with
    QString printedOn;    // the queue that gets the page; empty: none does
};

void PrintTo(const CommandLineCase& c, std::ostream* out)
{
    *out << c.name;
}

class PrintCommand : public Spooler, public testing::WithParamInterface<CommandLineCase> {};

TEST_P(PrintCommand, PrintsOnTheNamedQueueOrSaysWhatWentWrong)
{
    const CommandLineCase& c = GetParam();
    ASSERT_TRUE(spooler->run(q("cupsreject"), {kRejecting})) << spooler->error().toStdString();
    const QString data = m_program.filePath(q("anna.tsl"));
    ASSERT_TRUE(test_support::writeBytes(data, test_support::fileOf(mario())));

    const test_support::Ran ran = test_support::runProgram(QStringList{q("--print")} + c.arguments + QStringList{data});
    EXPECT_EQ(ran.status, c.status) << ran.err.toStdString();
    if (c.exactly) {
        EXPECT_EQ(ran.err.toStdString(), c.exactly);
    } else {
        EXPECT_TRUE(ran.err.startsWith(q(c.starts))) << ran.err.toStdString();
        for (const QString& part : c.holds)
            EXPECT_TRUE(ran.err.contains(part)) << ran.err.toStdString();
        EXPECT_TRUE(ran.err.endsWith(q(c.ends))) << ran.err.toStdString();
    }
    for (const PrivateSpooler::Queue& queue : queues()) {
        if (queue.name != c.printedOn) {
            EXPECT_TRUE(jobs(queue.name).empty()) << queue.name.toStdString();
        }
    }
    if (c.printedOn.isEmpty())
        return;
    onlyJob(c.printedOn);
    const test_support::PdfText read = test_support::readPdf(spooler->output(c.printedOn));
    EXPECT_EQ(read.pages.size(), 1u);
    EXPECT_EQ(
        std::count_if(read.words.begin(), read.words.end(), [](const auto& word) { return word.text == q("Rossi"); }),
        12)
        << "the surname on every card";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintCommand,
    testing::Values(
        CommandLineCase{"printed", {q("--printer"), kWhole}, 0, "", "", {}, "", kWhole},
        // Nobody is there to answer the question: the page goes, and the loss is said.
        CommandLineCase{"past the printable area",
                        {q("--printer"), kMargins},
                        0,
                        nullptr,
                        "La pagina va oltre l'area stampabile della stampante \"Margini\" di 8,4 mm in basso.\n",
                        {q("- ultima riga (6): ")},
                        "La pagina è stata mandata comunque alla stampante.\n",
                        kMargins},
        CommandLineCase{"refused",
                        {q("--printer"), kRejecting},
                        1,
                        nullptr,
                        "Impossibile stampare sulla stampante:\n\nRespinge\n\nRisposta del sistema di stampa: ",
                        {q("is not accepting jobs")},
                        "",
                        {}},
        CommandLineCase{"no such printer",
                        {q("--printer"), q("Nessuna")},
                        1,
                        nullptr,
                        "La stampante \"Nessuna\" non esiste.\nStampanti disponibili: ",
                        {kWhole, kMargins},
                        "",
                        {}},
        // The private spooler has no default printer.
        CommandLineCase{"no default printer",
                        {},
                        1,
                        "Nessuna stampante predefinita: indicarne una con --printer NOME.\n",
                        "",
                        {},
                        "",
                        {}}),
    [](const testing::TestParamInfo<CommandLineCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// The spooler stops while the dialog is open: the page cannot reach it.
TEST_F(Spooler, ASpoolerThatStoppedIsReported)
{
    start();
    choose(kWhole, 1, [] { spooler->halt(); });
    print();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    const QString text = m_ui.shown[0].text;
    EXPECT_EQ(text.toStdString(), (q("Impossibile stampare sulla stampante:\r\rIntera\r\r") + kSilent).toStdString());
    restartSpooler();
}

// A spooler stopped in its tracks (SIGSTOP) still takes connections on its socket
// and never answers: Qt's printer list would wait for it for ever. Stampa says so
// within a few seconds, before any printer or dialog, and the window goes on
// handling its events meanwhile; a second click then starts nothing.
TEST_F(Spooler, AFrozenSpoolerIsSaidBeforeAnyDialogAndTheWindowKeepsGoing)
{
    start();
    choose(kWhole);
    spooler->freeze();
    const auto thaw = qScopeGuard([] { spooler->thaw(); });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 2)
            print();
    });
    timer.start(20);
    print();
    timer.stop();
    EXPECT_EQ(m_ui.printerDialogs, 0);
    ASSERT_EQ(m_ui.shown.size(), 1u) << "said once";
    EXPECT_EQ(m_ui.shown[0].title, kTitle);
    EXPECT_FALSE(m_ui.shown[0].question);
    EXPECT_EQ(m_ui.shown[0].text.toStdString(), kSilent.toStdString());
    EXPECT_GT(ticks, 2) << "the window's events went on while the spooler was asked";

    // Once it answers again, Stampa prints.
    spooler->thaw();
    m_ui.shown.clear();
    print();
    EXPECT_TRUE(m_ui.shown.empty());
    onlyJob(kWhole);
}

// From a script, a spooler that is gone or frozen is said as such, with where it
// was looked for, whichever printer was asked for; never as a missing printer.
TEST_F(Spooler, TheCommandLineSaysTheSpoolerDoesNotAnswer)
{
    const QString data = m_program.filePath(q("anna.tsl"));
    ASSERT_TRUE(test_support::writeBytes(data, test_support::fileOf(mario())));
    const QString expected = kSilent + q("\n");

    spooler->freeze();
    for (const QStringList& arguments :
         {QStringList{q("--print"), data}, QStringList{q("--print"), q("--printer"), kWhole, data}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const test_support::Ran frozen = test_support::runProgram(arguments);
        EXPECT_EQ(frozen.status, 1);
        EXPECT_EQ(frozen.err, expected);
    }
    spooler->thaw();
    EXPECT_TRUE(jobs(kWhole).empty());

    spooler->halt();
    for (const QStringList& arguments :
         {QStringList{q("--print"), data}, QStringList{q("--print"), q("--printer"), kWhole, data}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const test_support::Ran gone = test_support::runProgram(arguments);
        EXPECT_EQ(gone.status, 1);
        EXPECT_EQ(gone.err, expected);
    }
    restartSpooler();
}

}  // namespace

namespace {

// The spooler frozen at each step of a print, in the window and from a script,
// with the real time limits: what is said, how long after the spooler went silent,
// and whether the page may still come out (it then does, once the spooler goes on).
struct FrozenStep {
    const char* step;
    bool window;        // the window's Stampa, or --print
    QStringList after;  // frozen once the spooler answered these requests in turn; see `inDialog`
    enum class Hook { None, DialogOpen, DialogAccepted, FitQuestion } hook = Hook::None;
    bool mayPrint = false;  // the whole page reached the spooler: said so, exit 3, and it prints after
    // The silence may fall on Qt fetching a printer's description, which the library
    // does on a connection of its own that the window cannot turn through: it then
    // stands still, for no longer than the limit.
    bool mayStandStill = false;
};

void PrintTo(const FrozenStep& step, std::ostream* out)
{
    *out << (step.window ? "window, " : "--print, ") << step.step;
}

class FrozenSpooler : public Spooler, public testing::WithParamInterface<FrozenStep> {
protected:
    void SetUp() override
    {
        Spooler::SetUp();
        printing::spooler::setTimeLimits({});  // the real limits: these tests measure them
        spooler->closeGate();
    }
    void TearDown() override
    {
        spooler->thaw();
        printing::spooler::setTimeLimits({std::chrono::milliseconds(400), std::chrono::milliseconds(3000)});
    }
};

TEST_P(FrozenSpooler, IsSaidWithinSecondsAndNeverAsNothingPrintedWhenThePageMayPrint)
{
    const FrozenStep& c = GetParam();
    // A page that may print is held at the gate until the spooler went on again:
    // however late the spooler freezes, its job is still being followed.
    const bool asked = c.hook == FrozenStep::Hook::FitQuestion;
    const QString queue = c.mayPrint ? (asked ? kGatedMargins : kGated) : (asked ? kMargins : kWhole);
    const QString printed = kMayPrint.arg(queue);
    const QString nothing = q("Impossibile stampare sulla stampante:\r\r") + queue + q("\r\r") + kSilent;
    std::chrono::steady_clock::time_point said;
    QString text;
    if (c.window) {
        start();
        choose(queue, 1,
               c.hook == FrozenStep::Hook::DialogAccepted ? [] { spooler->freezeAfter({}); } : std::function<void()>{});
        if (c.hook == FrozenStep::Hook::DialogOpen) {
            m_ui.onPrinter = [queue](QPrinter& printer) {
                spooler->freezeAfter({});
                printer.setPrinterName(queue);
                return true;
            };
        }
        if (c.hook == FrozenStep::Hook::FitQuestion) {
            // The question comes after the papers, just before the page is sent.
            m_ui.answers = {true};
            m_ui.whileAsked = [&c] { spooler->freezeAfter(c.after); };
        }
        if (c.hook == FrozenStep::Hook::None)
            spooler->freezeAfter(c.after);
        // The window goes on meanwhile: its timers run while the spooler is silent,
        // and it never stands still for as long as the spooler does.
        std::vector<std::chrono::steady_clock::time_point> ticks{std::chrono::steady_clock::now()};
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ticks.push_back(std::chrono::steady_clock::now()); });
        timer.start(50);
        print();
        ASSERT_FALSE(m_ui.shown.empty());
        const auto& last = m_ui.shown.back();
        EXPECT_FALSE(last.question);
        said = last.at;
        text = last.text;
        if (spooler->frozenAt()) {
            ticks.push_back(said);
            std::chrono::steady_clock::duration stood{};
            for (size_t i = 1; i < ticks.size(); ++i)
                stood = std::max(stood, ticks[i] - ticks[i - 1]);
            EXPECT_LT(std::chrono::duration<double>(stood).count(), 2.6) << "the window stood still";
            if (!c.mayStandStill) {
                EXPECT_GT(ticks.size(), 12u) << "the window's events went on";
            }
        }
    } else {
        const QString data = m_program.filePath(q("anna.tsl"));
        ASSERT_TRUE(test_support::writeBytes(data, test_support::fileOf(mario())));
        spooler->freezeAfter(c.after);
        const test_support::Ran ran = test_support::runProgram({q("--print"), q("--printer"), queue, data});
        said = std::chrono::steady_clock::now();
        EXPECT_EQ(ran.status, c.mayPrint ? 3 : 1);
        text = ran.err.trimmed().replace(u'\n', u'\r');
    }
    ASSERT_TRUE(spooler->frozenAt()) << "the spooler did not reach the step";
    const double seconds = std::chrono::duration<double>(said - *spooler->frozenAt()).count();
    std::cout << "[ frozen   ] " << testing::PrintToString(c) << ": said after " << seconds << " s\n";
    RecordProperty("seconds", std::to_string(seconds));
    // About three seconds of silence at most, never the spooler's own pace: Qt's
    // further questions once it fell silent cost nothing more.
    EXPECT_LT(seconds, 5.0);
    if (!c.mayPrint && c.hook != FrozenStep::Hook::DialogAccepted && c.hook != FrozenStep::Hook::FitQuestion &&
        c.step != std::string_view("at the papers' question") && c.step != std::string_view("before the send")) {
        EXPECT_TRUE(text == kSilent || text == nothing) << text.toStdString();
    } else {
        EXPECT_EQ(text.toStdString(), (c.mayPrint ? printed : nothing).toStdString());
    }

    spooler->thaw();
    spooler->openGate();
    if (c.mayPrint) {
        // Nothing said "not printed": the page does come out.
        QDeadlineTimer deadline(10000);
        while (jobs(queue).empty() && !deadline.hasExpired())
            QThread::msleep(10);
        ASSERT_EQ(jobs(queue).size(), 1u)
            << spooler->errorLog().right(3000).toStdString()
            << spooler->requests().mid(spooler->requests().size() - 5).join(u'\n').toStdString();
        EXPECT_TRUE(spooler->waitUntilCompleted(queue, jobs(queue)[0].id));
    } else {
        EXPECT_TRUE(jobs(queue).empty()) << "said to be not printed, so it is not";
    }
}

// The requests of a print, in the order the program makes them: the probe, the
// printer list (--print asks for it itself), Qt's printer object reading the
// printers' descriptions (two of the first printer, two of the chosen one), the
// papers, a question on the connection the page then goes on, the page, then the
// job followed.
const QStringList kFourDescriptions = {q(".ppd"), q(".ppd"), q(".ppd"), q(".ppd")};
INSTANTIATE_TEST_SUITE_P(
    EachStep, FrozenSpooler,
    testing::Values(FrozenStep{"before the probe", true, {}},
                    FrozenStep{"just after the probe", true, {q("CUPS-Get-Default")}},
                    FrozenStep{"while Qt reads the printers", true, {q(".ppd")}, FrozenStep::Hook::None, false, true},
                    FrozenStep{"with the dialog open", true, {}, FrozenStep::Hook::DialogOpen},
                    FrozenStep{"at the dialog's accept", true, {}, FrozenStep::Hook::DialogAccepted},
                    FrozenStep{"before the send", true, {}, FrozenStep::Hook::FitQuestion},
                    FrozenStep{"during the send", true, {q("CUPS-Get-Default")}, FrozenStep::Hook::FitQuestion, true},
                    FrozenStep{"while the job is followed", true, {q("Print-Job")}, FrozenStep::Hook::None, true},
                    FrozenStep{"before the probe", false, {}},
                    FrozenStep{"just after the probe", false, {q("CUPS-Get-Default")}},
                    FrozenStep{"while Qt reads the printers", false, {q(".ppd")}},
                    FrozenStep{"at the papers' question", false, kFourDescriptions},
                    FrozenStep{"before the send", false, kFourDescriptions + QStringList{q("Get-Printer-Attributes")}},
                    FrozenStep{"during the send", false,
                               kFourDescriptions + QStringList{q("Get-Printer-Attributes"), q("CUPS-Get-Default")},
                               FrozenStep::Hook::None, true},
                    FrozenStep{"while the job is followed", false, {q("Print-Job")}, FrozenStep::Hook::None, true}),
    [](const testing::TestParamInfo<FrozenStep>& info) {
        std::string name = std::string(info.param.window ? "Window_" : "Print_") + info.param.step;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// A network printer that is off: the spooler keeps the job and keeps trying. The
// page waits in the queue and prints once the printer is reached: said so, never
// as printed, and the command's status says it may still come out.
TEST_F(Spooler, APrinterOutOfReachIsSaidAndThePageWaitsForIt)
{
    const auto expectSaid = [](const QString& text) {
        EXPECT_TRUE(text.startsWith(q("La pagina è in coda per la stampante:\r\rSpenta\r\r"
                                      "Il sistema di stampa non raggiunge la stampante")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(q("Sarà stampata quando la stampante sarà raggiungibile (accesa e collegata): "
                                    "non occorre stamparla di nuovo.")))
            << text.toStdString();
    };
    // The spooler's ipp backend takes a few seconds to give up its first try: the
    // real time limits.
    printing::spooler::setTimeLimits({});
    const auto shortAgain = qScopeGuard([] {
        printing::spooler::setTimeLimits({std::chrono::milliseconds(400), std::chrono::milliseconds(3000)});
    });
    start();
    choose(kAway);
    print();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    expectSaid(m_ui.shown[0].text);

    const QString data = m_program.filePath(q("anna.tsl"));
    ASSERT_TRUE(test_support::writeBytes(data, test_support::fileOf(mario())));
    const test_support::Ran ran = test_support::runProgram({q("--print"), q("--printer"), kAway, data});
    EXPECT_EQ(ran.status, 3);
    expectSaid(ran.err.trimmed().replace(u'\n', u'\r'));
    for (const PrivateSpooler::Job& job : jobs(kAway))
        EXPECT_TRUE(job.state == int(JobState::Pending) || job.state == int(JobState::Processing))
            << "still in the queue: " << job.state;
}

// A printer out of paper: the page waits in the queue behind it and prints once
// paper is put in. Said so, with the printer's words, never as printed; the
// command's status says it may still come out. Low toner or paper only warns.
TEST_F(Spooler, APrinterOutOfPaperIsSaidAndThePageWaitsForIt)
{
    const auto expectSaid = [](const QString& text) {
        EXPECT_TRUE(text.startsWith(q("La pagina è in attesa sulla stampante:\r\rSenzaCarta\r\r"
                                      "Risposta del sistema di stampa: ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(q("carta esaurita"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(q("Uscirà quando la stampante sarà di nuovo in funzione: non occorre stamparla "
                                    "di nuovo.")))
            << text.toStdString();
    };
    start();
    choose(kNoPaper);
    print();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    expectSaid(m_ui.shown[0].text);

    const QString data = m_program.filePath(q("anna.tsl"));
    ASSERT_TRUE(test_support::writeBytes(data, test_support::fileOf(mario())));
    const test_support::Ran ran = test_support::runProgram({q("--print"), q("--printer"), kNoPaper, data});
    EXPECT_EQ(ran.status, 3);
    expectSaid(ran.err.trimmed().replace(u'\n', u'\r'));

    // Paper in: both pages come out.
    spooler->openGate();
    const auto closed = qScopeGuard([] { spooler->closeGate(); });
    const std::vector<PrivateSpooler::Job> waiting = jobs(kNoPaper);
    ASSERT_EQ(waiting.size(), 2u);
    for (const PrivateSpooler::Job& job : waiting)
        EXPECT_TRUE(spooler->waitUntilCompleted(kNoPaper, job.id));
}

// Without any spooler, the print dialog could only print into a PDF file: said
// before it opens, and offered; No opens nothing.
TEST_F(Spooler, WithoutASpoolerTheWindowSaysSoAndOffersAPdfFile)
{
    spooler->halt();
    start();
    m_ui.answers = {false};
    print();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_TRUE(m_ui.shown[0].question);
    EXPECT_EQ(m_ui.shown[0].text.toStdString(),
              q("Non c'è un sistema di stampa (il servizio di stampa di questo computer): la pagina si può stampare "
                "solo su un file PDF.\r\rStampare la pagina su un file PDF?")
                  .toStdString());
    EXPECT_EQ(m_ui.printerDialogs, 0);

    const QString pdf = m_program.filePath(q("biglietti.pdf"));
    m_ui.shown.clear();
    m_ui.answers = {true};
    m_ui.choosePdf(pdf);
    print();
    EXPECT_EQ(m_ui.printerDialogs, 1);
    EXPECT_EQ(test_support::readPdf(pdf).pages.size(), 1u);
    restartSpooler();
}

// While the job is followed the window shows it is printing: Stampa, Carica and
// Salva are disabled, the cursor waits; Esci pressed meanwhile asks once it is done.
TEST_F(Spooler, WhileAPageIsFollowedTheWindowShowsItAndEsciAsksAfterwards)
{
    start();
    choose(kAway);
    bool sawBusy = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!child<QPushButton>(q("cmdStampa"))->isEnabled()) {
            sawBusy = !child<QPushButton>(q("cmdCarica"))->isEnabled() &&
                      !child<QPushButton>(q("cmdSalva"))->isEnabled() && m_window->cursor().shape() == Qt::WaitCursor;
            if (m_ui.quitCalls == 0 && m_ui.answers.empty()) {
                m_ui.answers = {true};
                click(q("cmdEsci"));
            }
        }
    });
    timer.start(20);
    print();
    timer.stop();
    EXPECT_TRUE(sawBusy);
    // The page's outcome, if any was said, comes before the question.
    ASSERT_FALSE(m_ui.shown.empty());
    EXPECT_TRUE(m_ui.shown.back().question);
    EXPECT_EQ(m_ui.shown.back().text.toStdString(), "Vuoi uscire dal programma?");
    EXPECT_EQ(m_ui.quitCalls, 1);
    EXPECT_TRUE(child<QPushButton>(q("cmdStampa"))->isEnabled());
    EXPECT_NE(m_window->cursor().shape(), Qt::WaitCursor);
}

}  // namespace

namespace {

// A queue whose own default would change the page: mirror it, leave it out, scale,
// move, turn, repeat or label it. Each is overridden: the page read back is one
// A4 page, upright, the cards at their true size and in their place.
class BadQueueDefault : public WindowTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        WindowTest::SetUp();
    }
    static void SetUpTestSuite()
    {
        std::vector<PrivateSpooler::Queue> queues;
        for (const char* option : kDefaults)
            queues.push_back({.name = queueName(option), .pdftopdf = true, .defaults = {q(option)}});
        bad = new PrivateSpooler(queues);
        if (!bad->start())
            startError = bad->error();
    }
    static void TearDownTestSuite()
    {
        delete bad;
        bad = nullptr;
    }
    static QString queueName(const char* option)
    {
        return q("Q") + QString::fromLatin1(option).section(u' ', 0, 0).remove(u'-');
    }

public:
    static constexpr const char* kDefaults[] = {
        "mirror true",
        "page-set even",
        "page-ranges 2",
        "number-up 2",
        "fit-to-page true",
        "fitplot true",
        "scaling 50",
        "print-scaling fit",
        "natural-scaling 50",
        "position top-left",
        "page-border double-thick",
        "orientation-requested 4",
        "landscape true",
        "outputorder reverse",
        "booklet on",
        "page-label Prova",
        "page-left 144",
        "page-top 144",
        "number-up-layout btrl",
    };
    static PrivateSpooler* bad;
    static QString startError;
};
PrivateSpooler* BadQueueDefault::bad = nullptr;
QString BadQueueDefault::startError;

TEST_P(BadQueueDefault, DoesNotChangeThePage)
{
    const QString queue = queueName(GetParam());
    const QString data = m_program.filePath(q("anna.tsl"));
    ASSERT_TRUE(test_support::writeBytes(data, test_support::fileOf(mario())));
    const test_support::Ran ran = test_support::runProgram({q("--print"), q("--printer"), queue, data});
    ASSERT_EQ(ran.status, 0) << ran.err.toStdString();
    QDeadlineTimer deadline(10000);
    while (!QFileInfo(bad->output(queue)).size() && !deadline.hasExpired())
        QThread::msleep(10);
    const QString pdf = bad->output(queue);
    ASSERT_TRUE(QFileInfo::exists(pdf)) << bad->errorLog().right(2000).toStdString();
    const QString info = test_support::outputOf(q("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(q("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(q("pts (A4)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(q("Page rot:\\s+0")))) << info.toStdString();
    expectTrueSize(pdf);
    // In its place, the right way round: the first card's role ends 84.5 mm from
    // the left edge and its line box 18.4 mm from the top; nothing added.
    const test_support::PdfText read = test_support::readPdf(pdf);
    const auto first = std::min_element(read.words.begin(), read.words.end(), [](const auto& a, const auto& b) {
        return a.text != b.text ? a.text == q("circolo") : std::pair(a.yMax, a.xMin) < std::pair(b.yMax, b.xMin);
    });
    ASSERT_NE(first, read.words.end());
    EXPECT_EQ(first->text, q("circolo"));
    EXPECT_NEAR(first->xMax, 5 + 84.5, 0.1);
    EXPECT_NEAR(first->yMax, 5 + 10 + 3.4375, 0.3);
    for (const test_support::Word& word : read.words)
        EXPECT_NE(word.text, q("Prova")) << "no label drawn on the page";
    const QString size = QRegularExpression(q("Page size:\\s+(.*)\\n")).match(info).captured(1);
    std::cout << "[ received ] " << GetParam() << ": " << read.pages.size() << " page, " << size.toStdString()
              << ", the first role ends " << first->xMax << " mm across, " << first->yMax << " mm down\n";
}

INSTANTIATE_TEST_SUITE_P(EachOption, BadQueueDefault, testing::ValuesIn(BadQueueDefault::kDefaults),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace

namespace {

// Every reason the spooler gives is said in words; one the program does not know
// is named in a sentence, never left as a bare keyword.
TEST(SpoolerWords, ReasonsAreSaidInItalian)
{
    const std::pair<const char*, const char*> cases[] = {
        {"paused", "in pausa"},
        {"media-empty-error", "carta esaurita"},
        {"offline-report", "non in linea"},
        {"toner-low-warning", "toner quasi esaurito"},
        {"job-completed-with-errors", "terminato con errori"},
        {"job-hold-until-specified", "trattenuto su richiesta"},
        {"xyz-unknown", "un motivo che il programma non conosce (xyz-unknown)"},
    };
    for (const auto& [keyword, words] : cases)
        EXPECT_EQ(job::reasonWords(q(keyword)).toStdString(), words) << keyword;
}

// A held job prints when it is released, or at the time it waits for.
TEST(SpoolerWords, AHeldJobSaysWhenItPrints)
{
    printing::spooler::JobReport report;
    report.outcome = printing::spooler::JobReport::Outcome::Waiting;
    report.jobState = JobState::Held;
    report.job = 7;
    const std::pair<const char*, const char*> cases[] = {
        {"indefinite", "Sarà stampata solo quando qualcuno la rilascerà dalla coda di stampa (lavoro 7): "
                       "non occorre stamparla di nuovo."},
        {"night", "Sarà stampata di notte: non occorre stamparla di nuovo."},
        {"18:30:00", "Sarà stampata alle 18:30 (tempo universale): non occorre stamparla di nuovo."},
    };
    for (const auto& [until, end] : cases) {
        report.heldUntil = q(until);
        EXPECT_TRUE(job::jobReportText(report, q("Intera")).endsWith(q(end))) << until;
    }
}

// The spooler is named as the user knows it: this computer's, or a print server by
// its host name, never an address and port or a socket file.
TEST(SpoolerWords, TheSpoolerIsNamedAsTheUserKnowsIt)
{
    EXPECT_EQ(job::spoolerName({true, {}, q("/run/cups/cups.sock")}).toStdString(),
              "il servizio di stampa di questo computer");
    EXPECT_EQ(job::spoolerName({false, q("stampe.example.org"), q("stampe.example.org:631")}).toStdString(),
              "il server di stampa \"stampe.example.org\"");
}

}  // namespace

namespace {

// Consulted after every other translation: records what none of them answers.
class Untranslated : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        if (source && *source) {
            missing << QStringLiteral("%1 \"%2\"%3")
                           .arg(QString::fromUtf8(context), QString::fromUtf8(source),
                                disambiguation ? QStringLiteral(" (%1)").arg(QString::fromUtf8(disambiguation))
                                               : QString());
        }
        return {};
    }
    mutable QStringList missing;
};

// What a dialog shows in words: captions, titles, tabs, the items of its lists,
// tips, hidden parts too.
QStringList wordsOf(QWidget& dialog)
{
    QStringList words{dialog.windowTitle()};
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        words << widget->toolTip() << widget->accessibleName();
        if (auto* label = qobject_cast<QLabel*>(widget))
            words << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            words << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            words << group->title();
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                words << tabs->tabText(i);
        }
        if (auto* list = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                words << list->itemText(i);
        }
    }
    words.removeAll(QString());
    return words;
}

// Qt's print dialog speaks Italian throughout: built for each printer of the spooler
// and for a PDF file, with its options open, and Qt's page setup with it, every
// text it asks to have translated has Italian words (Qt's own, or the program's
// where Qt's lack them), and none of the texts Qt's Italian leaves in English is
// shown. The papers' names are the printer's own, as its description gives them.
TEST_F(Spooler, QtsPrintDialogSpeaksItalianThroughout)
{
    Untranslated untranslated;
    QCoreApplication::installTranslator(&untranslated);
    QTranslator qtItalian;
    QTranslator dialogsItalian;
    const auto removed = qScopeGuard([&] {
        for (QTranslator* translator : {&dialogsItalian, &qtItalian, static_cast<QTranslator*>(&untranslated)})
            QCoreApplication::removeTranslator(translator);
    });
    ASSERT_TRUE(job::installQtItalian(qtItalian));
    ASSERT_TRUE(job::installDialogsItalian(dialogsItalian));

    QPrinter printer(QPrinter::HighResolution);
    QStringList shown;
    {
        QPrintDialog dialog(&printer);
        dialog.show();  // not modal: shown as the window shows it, with "Stampa su file (PDF)"
        const auto hidden = qScopeGuard([&] { dialog.hide(); });
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text().startsWith(q("&Opzioni")))
                button->click();  // the options open
        }
        auto* printers = dialog.findChild<QComboBox*>(q("printers"));
        ASSERT_NE(printers, nullptr);
        ASSERT_GT(printers->count(), int(queues().size())) << "every queue, and a PDF file";
        for (int i = 0; i < printers->count(); ++i) {
            printers->setCurrentIndex(i);
            shown << wordsOf(dialog);
        }
        EXPECT_EQ(printers->currentText(), q("Stampa su file (PDF)"));
    }
    for (const QString& queue : {kWhole, kLetterDefault}) {
        printer.setPrinterName(queue);
        QPageSetupDialog setup(&printer);
        shown << wordsOf(setup);
    }
    untranslated.missing.removeDuplicates();
    EXPECT_TRUE(untranslated.missing.isEmpty()) << untranslated.missing.join(u'\n').toStdString();
    for (const char* english : {"Pages", "Double Sided Printing", "Off", "Long side binding", "Short side binding",
                                "Print to File (PDF)", "Properties", "Copies", "Options"})
        EXPECT_FALSE(shown.contains(q(english))) << english;
    for (const char* italian : {"Stampa fronte/retro", "Solo fronte", "Rilegatura sul lato lungo", "Pagine",
                                "Dimensione della pagina:", "Alimentazione della carta:"})
        EXPECT_TRUE(shown.contains(q(italian))) << italian;
}

}  // namespace

namespace {

// The spooler's library and the score it brings (TLS, Kerberos, service
// discovery) are loaded at the first print only: the program does not name it
// among the libraries loaded with its window (the window's module, where it has one).
TEST(SpoolerLibrary, IsNotAmongTheLibrariesLoadedAtStartUp)
{
    const QString window = test_support::kWindowModule.isEmpty() ? test_support::kProgram : test_support::kWindowModule;
    const test_support::Ran readelf =
        test_support::run(QStringLiteral("readelf"), {QStringLiteral("-d"), window}, {.seconds = 30});
    if (!readelf.succeeded())
        GTEST_SKIP() << "readelf is not there to read the program's dynamic section";
    const QString needed = readelf.out;
    EXPECT_TRUE(needed.contains(QStringLiteral("libQt6Widgets"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("libcups"))) << needed.toStdString();
}

}  // namespace
