#include "main_window.h"
#include "pdf_words.h"
#include "private_spooler.h"
#include "program_info.h"
#include "run_program.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>

namespace {

const auto mario = test_support::marioToPrint;

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kTitle = q("Tessolario");

// The queues of the tests' spooler. A4 margins in millimetres: a printer that
// prints the whole sheet, and one that keeps 6.35 mm at the sides and 12.7 mm at
// the top and bottom free, as many office printers do.
const QString kWhole = q("Intera");
const QString kMargins = q("Margini");
const QString kRejecting = q("Respinge");
const QString kStopped = q("Ferma");
const QString kVanishing = q("Sparisce");

// One spooler for every test of the suite: starting it is most of what a test costs.
class Spooler : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        spooler = new PrivateSpooler(queues());
        if (!spooler->start())
            startError = spooler->error();
    }
    static std::vector<PrivateSpooler::Queue> queues()
    {
        return {{.name = kWhole},
                {.name = kMargins, .margins = QMarginsF(6.35, 12.7, 6.35, 12.7)},
                {.name = kRejecting},
                {.name = kStopped},
                {.name = kVanishing}};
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
        ASSERT_TRUE(m_program.isValid());
        // The queues serve every test of the run: a test looks at its own jobs only.
        for (const QString& queue : {kWhole, kMargins, kRejecting, kStopped, kVanishing}) {
            for (const PrivateSpooler::Job& job : spooler->jobs(queue))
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
    app::MainWindow& start()
    {
        QByteArray bytes;
        for (const QString& field : mario().campi)
            bytes += field.toUtf8() + "\r\n";
        bytes += "6\r\n2\r\n";
        EXPECT_TRUE(test_support::writeBytes(m_program.filePath(q("Tessola.ini")), bytes));
        m_window = std::make_unique<app::MainWindow>(m_ui, m_program.path());
        m_window->form_load();
        m_ui.shown.clear();
        return *m_window;
    }

    // The person picks the queue in the print dialog, and the number of copies;
    // `whileOpen` runs before the dialog closes.
    void choose(const QString& queue, int copies = 1, std::function<void()> whileOpen = {})
    {
        m_ui.onPrinter = [=](QPrinter& printer) {
            printer.setPrinterName(queue);
            printer.setCopyCount(copies);
            EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
            if (whileOpen)
                whileOpen();
            return true;
        };
    }

    void print() { QTest::mouseClick(m_window->findChild<QPushButton*>(q("cmdStampa")), Qt::LeftButton); }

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
    QTemporaryDir m_program;
    ScriptedUserInterface m_ui;
    std::unique_ptr<app::MainWindow> m_window;
};

PrivateSpooler* Spooler::spooler = nullptr;
QString Spooler::startError;

// The words of the page inside a rectangle given in millimetres from the
// printable area's corner `origin`, as lines: grouped by baseline, top to bottom.
std::vector<std::vector<test_support::Word>> linesIn(const std::vector<test_support::Word>& words, QPointF origin,
                                                     QRectF where)
{
    std::map<long, std::vector<test_support::Word>> byBottom;
    for (const test_support::Word& word : words) {
        if (where.contains(word.xMin - origin.x(), word.yMax - origin.y()))
            byBottom[std::lround((word.yMax - origin.y()) * 10)].push_back(word);
    }
    std::vector<std::vector<test_support::Word>> lines;
    for (auto& [key, line] : byBottom) {
        std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
        lines.push_back(line);
    }
    return lines;
}

QString textOf(const std::vector<test_support::Word>& line)
{
    QStringList texts;
    for (const test_support::Word& word : line)
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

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
    const Case cases[] = {{kWhole, {0, 0}, false}, {kMargins, {6.35, 12.7}, true}};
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

        int pages = 0;
        const auto words = test_support::wordsOf(pdf, &pages);
        ASSERT_EQ(pages, 1);
        EXPECT_TRUE(test_support::run(q("pdfinfo"), {pdf}).contains(q("595 x 842 pts (A4)")));
        const QStringList texts = {q("Dott. Mario Rossi"), q("Presidente"), q("Via Roma 1"), q("00100 Roma"),
                                   q("Tel.: 06 123 456"), q("Cell.: 333 1"), q("e-mail: mario@example.org"),
                                   q("Internet: www.example.org")};
        const QString credit = q("by ") + QString::fromUtf8(program_info::kAuthorCredit);
        constexpr double kLeadingAllowance = 0.2;  // pdftotext ends a word at the descent, above the line box
        constexpr double kEdge = 0.01;
        for (int r = 0; r < 6; ++r) {
            for (int col = 0; col < 2; ++col) {
                SCOPED_TRACE(testing::Message() << "card " << r << "," << col);
                const double T = 5 + r * 47.5;
                const double L = 5 + col * 104.5;
                const auto lines = linesIn(words, c.origin, QRectF(L, T, 104.5, 47.5));
                ASSERT_EQ(lines.size(), 9u);
                for (int k = 0; k < 8; ++k) {
                    EXPECT_EQ(textOf(lines[k]), texts[k]);
                    const double bottom = T + 10 + k * 3.4375;
                    EXPECT_LE(lines[k].back().yMax - c.origin.y(), bottom + kEdge);
                    EXPECT_GE(lines[k].back().yMax - c.origin.y(), bottom - kLeadingAllowance);
                    EXPECT_NEAR(lines[k].back().xMax - c.origin.x(), L + 84.5, kEdge);
                }
                EXPECT_EQ(textOf(lines[8]), credit);
                EXPECT_NEAR(lines[8].back().yMax - c.origin.y(), T + 37.5, kLeadingAllowance);
                EXPECT_NEAR((lines[8].front().xMin + lines[8].back().xMax) / 2 - c.origin.x(), L + 4, kEdge);
            }
        }

        // The logos and the cut marks, as a viewer shows the spooled page.
        const QString png = m_program.filePath(q("pagina"));
        test_support::run(q("pdftoppm"), {q("-r"), q("200"), q("-png"), q("-singlefile"), pdf, png});
        const QImage page(png + q(".png"));
        ASSERT_FALSE(page.isNull());
        const auto pixel = [&](double x, double y) {
            return page.pixelColor(int((c.origin.x() + x) * 200 / 25.4), int((c.origin.y() + y) * 200 / 25.4));
        };
        for (int r = 0; r < 6; ++r) {
            SCOPED_TRACE(r);
            const double logoTop = 5 + r * 47.5 + 27.5;
            EXPECT_NE(pixel(5 + 4, logoTop + 4), QColor(Qt::white)) << "first logo";
            EXPECT_NE(pixel(15 + 4, logoTop + 4), QColor(Qt::white)) << "second logo";
            if (r > 0) {
                EXPECT_LT(pixel(6, r * 47.5).lightness(), 160) << "left tick";
                EXPECT_LT(pixel(195, r * 47.5).lightness(), 160) << "right tick";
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
    int pages = 0;
    test_support::wordsOf(spooler->output(kWhole), &pages);
    EXPECT_EQ(pages, 1);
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
              q("La stampante \"Margini\" non può stampare gli ultimi 8,4 mm in basso della pagina.\r\r"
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
        {kVanishing, [] { ASSERT_TRUE(spooler->run(q("lpadmin"), {q("-x"), kVanishing})); },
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

// A stopped queue holds the job until it is started again: that is no failure.
TEST_F(Spooler, AStoppedQueueHoldsTheJobAndSaysNothing)
{
    ASSERT_TRUE(spooler->run(q("cupsdisable"), {kStopped})) << spooler->error().toStdString();
    start();
    choose(kStopped);
    print();
    EXPECT_TRUE(m_ui.shown.empty());
    const auto held = jobs(kStopped);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].state, 3) << "pending";
    EXPECT_FALSE(QFileInfo::exists(spooler->output(kStopped)));

    ASSERT_TRUE(spooler->run(q("cupsenable"), {kStopped}));
    EXPECT_TRUE(spooler->waitUntilCompleted(kStopped, held[0].id));
    int pages = 0;
    EXPECT_GT(test_support::wordsOf(spooler->output(kStopped), &pages).size(), 0u);
    EXPECT_EQ(pages, 1);
}

// From a script, with no dialog: the named queue gets the same page; what the
// spooler refuses and what the printer cannot print are said on standard error.
TEST_F(Spooler, TheCommandLinePrintsOnTheNamedQueueAndSaysWhatWentWrong)
{
    ASSERT_TRUE(spooler->run(q("cupsreject"), {kRejecting})) << spooler->error().toStdString();
    const QString data = m_program.filePath(q("anna.tsl"));
    QByteArray bytes;
    for (const QString& field : mario().campi)
        bytes += field.toUtf8() + "\r\n";
    ASSERT_TRUE(test_support::writeBytes(data, bytes + "6\r\n2\r\n"));

    const test_support::Ran whole = test_support::run({q("--print"), q("--printer"), kWhole, data});
    EXPECT_EQ(whole.status, 0) << whole.err.toStdString();
    EXPECT_TRUE(whole.err.isEmpty()) << whole.err.toStdString();
    onlyJob(kWhole);
    int pages = 0;
    const auto words = test_support::wordsOf(spooler->output(kWhole), &pages);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const auto& word) { return word.text == q("Rossi"); }),
              12) << "the surname on every card";

    // Nobody is there to answer the question: the page goes, and the loss is said.
    const test_support::Ran margins = test_support::run({q("--print"), q("--printer"), kMargins, data});
    EXPECT_EQ(margins.status, 0) << margins.err.toStdString();
    EXPECT_TRUE(margins.err.startsWith(q("La stampante \"Margini\" non può stampare gli ultimi "))) << margins.err.toStdString();
    EXPECT_TRUE(margins.err.contains(q("- ultima riga (6): "))) << margins.err.toStdString();
    EXPECT_TRUE(margins.err.endsWith(q("La pagina è stata mandata comunque alla stampante.\n")));
    onlyJob(kMargins);

    const test_support::Ran refused = test_support::run({q("--print"), q("--printer"), kRejecting, data});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.startsWith(q("Impossibile stampare sulla stampante:\n\nRespinge\n\n"
                                         "Risposta del sistema di stampa: ")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(q("is not accepting jobs"))) << refused.err.toStdString();
    EXPECT_TRUE(jobs(kRejecting).empty());

    const test_support::Ran unknown = test_support::run({q("--print"), q("--printer"), q("Nessuna"), data});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.err.startsWith(q("La stampante \"Nessuna\" non esiste.\nStampanti disponibili: ")))
        << unknown.err.toStdString();
    EXPECT_TRUE(unknown.err.contains(kWhole));

    // The private spooler has no default printer.
    const test_support::Ran noDefault = test_support::run({q("--print"), data});
    EXPECT_EQ(noDefault.status, 1);
    EXPECT_EQ(noDefault.err, q("Nessuna stampante predefinita: indicarne una con --printer NOME.\n"));
}

// The spooler stops while the dialog is open: the page cannot reach it.
TEST_F(Spooler, ASpoolerThatStoppedIsReported)
{
    start();
    choose(kWhole, 1, [] { spooler->halt(); });
    print();
    ASSERT_EQ(m_ui.shown.size(), 1u);
    const QString text = m_ui.shown[0].text;
    EXPECT_TRUE(text.startsWith(q("Impossibile stampare sulla stampante:\r\rIntera\r\rIl sistema di stampa non risponde: ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(q("risponde: ") + spooler->socket())) << "where it was looked for";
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
    EXPECT_EQ(m_ui.shown[0].text, q("Il sistema di stampa non risponde: ") + spooler->socket());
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
    const QString expected = q("Il sistema di stampa non risponde: ") + spooler->socket() + q("\n");

    spooler->freeze();
    for (const QStringList& arguments : {QStringList{q("--print"), data},
                                         QStringList{q("--print"), q("--printer"), kWhole, data}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const test_support::Ran frozen = test_support::run(arguments);
        EXPECT_EQ(frozen.status, 1);
        EXPECT_EQ(frozen.err, expected);
    }
    spooler->thaw();
    EXPECT_TRUE(jobs(kWhole).empty());

    spooler->halt();
    for (const QStringList& arguments : {QStringList{q("--print"), data},
                                         QStringList{q("--print"), q("--printer"), kWhole, data}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const test_support::Ran gone = test_support::run(arguments);
        EXPECT_EQ(gone.status, 1);
        EXPECT_EQ(gone.err, expected);
    }
    restartSpooler();
}

}  // namespace
