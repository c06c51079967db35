#include "main_window.h"
#include "pdf_words.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "spooler.h"
#include "test_support.h"
#include "window_test.h"

#if defined(Q_OS_WIN)
#include "spooler_windows.h"
#endif

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QMetaObject>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace {

const auto mario = test_support::marioToPrint;

using test_support::q;

const QString kTitle = q("Tessolario");

// Counts the paints of a widget: repaint() paints at once. `onPaint` runs at each.
class PaintCounter : public QObject {
public:
    int paints = 0;
    std::function<void()> onPaint;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (onPaint)
                onPaint();
        }
        return false;
    }
};

class Print : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_output.isValid());
        pdf = m_output.filePath(q("biglietti.pdf"));
        // The suite runs with no spooler: the window offers a PDF file before its
        // dialog, and the person takes it.
        m_ui.takesPdfOffer = true;
    }

    // Starts on a default data file holding mario(), whose lines are then in Linea.
    app::MainWindow& start() { return WindowTest::start(mario()); }

    void setLayout(const QString& righe, const QString& colonne)
    {
        child<QComboBox>(q("cmbRighe"))->setCurrentText(righe);
        child<QComboBox>(q("cmbColonne"))->setCurrentText(colonne);
    }

    QTemporaryDir m_output;
    QString pdf;
};

TEST_F(Print, PrintsOnePageOfCardsIntoThePdfChosenInTheDialog)
{
    app::MainWindow& w = start();
    m_ui.choosePdf(pdf);

    click("cmdStampa");

    EXPECT_EQ(m_ui.printerDialogs, 1);
    EXPECT_TRUE(m_ui.shown.empty());
    const test_support::PdfText text = test_support::readPdf(pdf);
    EXPECT_EQ(text.count(q("Dott. Mario Rossi")), 12) << testing::PrintToString(text);
    EXPECT_EQ(text.count(q("e-mail: mario.rossi@example.org")), 12);
    EXPECT_EQ(text.count(q("by Tessolario Lab")), 12);
    EXPECT_EQ(text.pages.size(), 1u) << "one page";

    data::Linea expected{};  // the card lines from 1 on
    const QStringList lines = test_support::marioCardLines();
    std::copy(lines.begin(), lines.end(), expected.begin() + 1);
    EXPECT_EQ(w.Linea(), expected);
}

TEST_F(Print, ThePrinterAndWhatWasChosenStayForTheNextPrint)
{
    start();
    m_ui.choosePdf(pdf);
    click("cmdStampa");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QFile::remove(pdf);

    std::vector<QPrinter*> printers;
    QStringList chosen;
    m_ui.onPrinter = [&](QPrinter& printer) {
        printers.push_back(&printer);
        chosen << printer.outputFileName();
        return true;  // OK without changing anything
    };
    click("cmdStampa");
    click("cmdStampa");
    EXPECT_EQ(m_ui.printerDialogs, 3);
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0], printers[1]);
    EXPECT_EQ(chosen, QStringList({pdf, pdf}));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_GT(test_support::readPdf(pdf).count(q("Dott. Mario Rossi")), 0);
}

// A cancel always ends the command silently, before and after the load and save
// commands have set the dialog control to report a cancel.
TEST_F(Print, CancelPrintsNothingAndLeavesLineaAsItWas)
{
    app::MainWindow& w = start();
    m_ui.onPrinter = [](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        return false;
    };
    const data::Linea fromTheFile = w.Linea();
    ASSERT_EQ(fromTheFile[0], q("Dott."));

    click("cmdStampa");
    EXPECT_EQ(w.Linea(), fromTheFile);

    m_ui.saveAnswers = {std::nullopt};
    click("cmdSalva");  // cancelled too
    click("cmdStampa");
    EXPECT_EQ(w.Linea(), fromTheFile);

    EXPECT_EQ(m_ui.printerDialogs, 2);
    EXPECT_TRUE(m_ui.shown.empty());
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // After a print, a cancelled one keeps the card lines of the last page.
    m_ui.choosePdf(pdf);
    click("cmdStampa");
    const data::Linea printed = w.Linea();
    ASSERT_EQ(printed[1], q("Dott. Mario Rossi"));
    QFile::remove(pdf);
    m_ui.onPrinter = [](QPrinter&) { return false; };
    click("cmdStampa");
    EXPECT_EQ(w.Linea(), printed);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(Print, RowsAndColumnsThatCannotBePrintedAreRefusedBeforeTheDialog)
{
    struct Case {
        const char* righe;
        const char* colonne;
        const char* message;
    };
    const Case cases[] = {
        {"abc", "2", "Numero di righe per pagina non valido: \"abc\"."},
        {"", "2", "Numero di righe per pagina non valido: \"\"."},
        {"0", "2", "Numero di righe per pagina non valido: \"0\"."},
        {"-1", "2", "Numero di righe per pagina non valido: \"-1\"."},
        {"101", "1", "Numero di righe per pagina non valido: \"101\"."},
        {"1e9", "1", "Numero di righe per pagina non valido: \"1e9\"."},
        {"6", "0,5", "Numero di colonne per pagina non valido: \"0,5\"."},
        // Below 1 there would be no card on the page.
        {"0.5", "2", "Numero di righe per pagina non valido: \"0.5\"."},
        {"6", ".99", "Numero di colonne per pagina non valido: \".99\"."},
        {"6", "x2", "Numero di colonne per pagina non valido: \"x2\"."},
        {" ", "200",
         "Numero di righe per pagina non valido: \" \".\rNumero di colonne per pagina non valido: \"200\"."},
    };
    app::MainWindow& w = start();
    const data::Linea fromTheFile = w.Linea();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.righe);
        m_ui.shown.clear();
        setLayout(q(c.righe), q(c.colonne));
        click("cmdStampa");
        ASSERT_EQ(m_ui.shown.size(), 1u);
        EXPECT_EQ(m_ui.shown[0].title, kTitle);
        EXPECT_FALSE(m_ui.shown[0].question);
        EXPECT_EQ(m_ui.shown[0].text,
                  q(c.message) + q("\rIndicare un numero non inferiore a 1 e non superiore a 100."));
    }
    EXPECT_EQ(m_ui.printerDialogs, 0);
    EXPECT_EQ(w.Linea(), fromTheFile);
}

TEST_F(Print, ValuesThatReadAsANumberInRangeArePrinted)
{
    app::MainWindow& w = start();
    m_ui.choosePdf(pdf);
    // "2,5" reads 2 and " 3x" reads 3: six cards.
    setLayout(q(" 3x"), q("2,5"));
    click("cmdStampa");
    EXPECT_TRUE(m_ui.shown.empty());
    EXPECT_EQ(test_support::readPdf(pdf).count(q("by Tessolario Lab")), 6);
    EXPECT_EQ(w.Linea()[1], q("Dott. Mario Rossi"));
}

// While the page is built the event loop runs: after the dialog and once per card.
// A click that comes in then starts nothing while the page is built; Carica, Salva,
// ? and Esci pressed meanwhile run once it is whole, in the order pressed, and a
// second Stampa is the page being printed.
TEST_F(Print, NoCommandStartsWhileThePageIsBuilt)
{
    app::MainWindow& w = start();
    w.show();
    PaintCounter counter;
    w.installEventFilter(&counter);
    const auto anyCommandRan = [&] {
        return !m_ui.shown.empty() || !m_ui.openRequests.empty() || !m_ui.saveRequests.empty() ||
               m_ui.printerDialogs > 1;
    };
    bool ranWhileBuilt = false;
    counter.onPaint = [&] { ranWhileBuilt = ranWhileBuilt || anyCommandRan(); };
    m_ui.onPrinter = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        for (const char* name : {"cmdStampa", "cmdCarica", "cmdSalva", "cmdHelp", "cmdEsci"})
            QMetaObject::invokeMethod(child<QPushButton>(q(name)), "click", Qt::QueuedConnection);
        counter.paints = 0;
        return true;
    };
    m_ui.openAnswers = {std::nullopt};
    m_ui.saveAnswers = {std::nullopt};
    m_ui.answers = {false};  // No to the exit question
    int cardsAtTheExitQuestion = -1;
    m_ui.whileAsked = [&] { cardsAtTheExitQuestion = test_support::readPdf(pdf).count(q("by Tessolario Lab")); };

    click("cmdStampa");

    EXPECT_GE(counter.paints, 1 + 12) << "a repaint after the dialog and one per card";
    EXPECT_FALSE(ranWhileBuilt) << "a command ran while the page was built";
    EXPECT_EQ(test_support::readPdf(pdf).count(q("by Tessolario Lab")), 12);
    EXPECT_EQ(m_ui.printerDialogs, 1) << "the second Stampa is the page printed";
    EXPECT_EQ(m_ui.openRequests.size(), 1u);
    EXPECT_EQ(m_ui.saveRequests.size(), 1u);
    ASSERT_EQ(m_ui.shown.size(), 2u);
    EXPECT_TRUE(m_ui.shown[0].title.startsWith(q("Help di "))) << "? first, then Esci";
    EXPECT_EQ(m_ui.shown[1].text, q("Vuoi uscire dal programma?"));
    EXPECT_EQ(cardsAtTheExitQuestion, 12) << "asked once the page was whole";
    EXPECT_EQ(m_ui.quitCalls, 0);

    m_ui.whileAsked = {};
    m_ui.shown.clear();
    m_ui.onPrinter = [](QPrinter&) { return false; };
    click("cmdStampa");
    EXPECT_EQ(m_ui.printerDialogs, 2);
    click("cmdHelp");
    EXPECT_EQ(m_ui.shown.size(), 1u);
}

// "Scala di grigi" chosen in the dialog for a PDF file: the logos, the page's only
// colours, come out grey, as Qt's own PDF output greys a page.
TEST_F(Print, GreyChosenInTheDialogGreysTheLogosOfAPdf)
{
    start();
    // The logos of the first card, from the printable area's corner (10 points in).
    const auto logoPixels = [&](bool grey) {
        m_ui.onPrinter = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setColorMode(grey ? QPrinter::GrayScale : QPrinter::Color);
            return true;
        };
        click("cmdStampa");
        EXPECT_TRUE(m_ui.shown.empty());
        const QString png = m_output.filePath(q("pagina"));
        test_support::outputOf(q("pdftoppm"), {q("-r"), q("150"), q("-png"), q("-singlefile"), pdf, png});
        const QImage page(png + q(".png"));
        std::vector<QColor> pixels;
        const double dots = 150 / 25.4;
        const double originMm = 10 * 25.4 / 72;
        for (double x = 5; x < 5 + 18.4; x += 0.2) {
            for (double y = 32.5; y < 32.5 + 8.4; y += 0.2)
                pixels.push_back(page.pixelColor(int((originMm + x) * dots), int((originMm + y) * dots)));
        }
        return pixels;
    };
    const auto coloured = [](const std::vector<QColor>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](const QColor& c) { return c.hsvSaturation() > 40; });
    };
    EXPECT_GT(coloured(logoPixels(false)), 100) << "the logos in their colours";
    EXPECT_EQ(coloured(logoPixels(true)), 0) << "the logos in grey";
}

TEST_F(Print, AFileThatCannotBeWrittenIsReported)
{
    start();
    const QString missing = m_output.filePath(q("manca/biglietti.pdf"));
    m_ui.choosePdf(missing);
    click("cmdStampa");
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].title, kTitle);
    // The file, then the system's reason.
    const QString said = m_ui.shown[0].text;
    const QString before = q("Impossibile scrivere il file:\r") + QDir::toNativeSeparators(missing) + q("\r");
    EXPECT_TRUE(said.startsWith(before) && said.size() > before.size()) << said.toStdString();
}

// Without a spooler the window says so before any dialog and offers a PDF file;
// taken, the offer leads to a PDF file and to nothing else. Where the print dialog
// is Qt's, its "Stampa su file (PDF)" takes the page; Windows' own dialog has none,
// and the file is asked for as Salva asks for its copy. The PDF's refusals hold
// either way, and a refused name comes back for another.
TEST_F(Print, WithoutASpoolerTheOfferedPdfFileIsMadeAndNothingElseOpens)
{
    if (!printing::spooler::available())
        GTEST_SKIP() << "built without a spooler library: the print dialog alone offers the PDF file";
#if defined(Q_OS_WIN)
    printing::spooler::windows::setServiceStopped(true);
    const auto running = qScopeGuard([] { printing::spooler::windows::setServiceStopped(false); });
#endif
    m_ui.takesPdfOffer = false;
    start();
    // give: the names the person gives in turn where the file is asked for (nothing:
    // cancel); requests: how often it was asked for.
#if defined(Q_OS_WIN)
    const auto give = [&](std::deque<std::optional<QString>> given) { m_ui.saveAnswers = std::move(given); };
    const auto requests = [&] { return int(m_ui.saveRequests.size()); };
#else
    std::deque<std::optional<QString>> names;
    int asked = 0;
    m_ui.onPrinter = [&](QPrinter& printer) {
        ++asked;
        const std::optional<QString> name = names.empty() ? std::nullopt : names.front();
        if (!names.empty())
            names.pop_front();
        if (!name)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*name);
        return true;
    };
    const auto give = [&](std::deque<std::optional<QString>> given) { names = std::move(given); };
    const auto requests = [&] { return asked; };
#endif
    const QString offer = q("Non c'è un sistema di stampa (il servizio di stampa di questo computer): la pagina si "
                            "può stampare solo su un file PDF.\r\rStampare la pagina su un file PDF?");

    // No: nothing opens, nothing is made.
    m_ui.answers = {false};
    click("cmdStampa");
    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_TRUE(m_ui.shown[0].question);
    EXPECT_EQ(m_ui.shown[0].text.toStdString(), offer.toStdString());
    EXPECT_EQ(requests(), 0);

    // Yes, then the data file itself: refused and said, the file asked for again;
    // the next name takes the page.
    const QByteArray data = test_support::readBytes(dataFile());
    m_ui.shown.clear();
    m_ui.answers = {true};
    give({dataFile(), pdf});
    click("cmdStampa");
    ASSERT_EQ(m_ui.shown.size(), 2u);
    EXPECT_TRUE(m_ui.shown[0].question);
    EXPECT_FALSE(m_ui.shown[1].question);
    EXPECT_TRUE(m_ui.shown[1].text.contains(QDir::toNativeSeparators(dataFile())) &&
                m_ui.shown[1].text.endsWith(q("è il file dei dati")))
        << m_ui.shown[1].text.toStdString();
    EXPECT_EQ(requests(), 2);
    EXPECT_EQ(test_support::readBytes(dataFile()), data);
#if defined(Q_OS_WIN)
    // Poppler, which reads the page's words, is not there: the page is told by the file.
    const QByteArray made = test_support::readBytes(pdf);
    EXPECT_TRUE(made.startsWith("%PDF-") && made.right(32).contains("%%EOF"));
    EXPECT_EQ(made.count("/Type /Page\n"), 1) << "one page";
    EXPECT_EQ(m_ui.printerDialogs, 0) << "Windows' own dialog makes no PDF";
    for (const app::UserInterface::FileRequest& request : m_ui.saveRequests)
        EXPECT_EQ(request.nameFilter, q("File PDF (*.pdf)"));
    EXPECT_EQ(m_ui.saveRequests[1].fileName, QDir::toNativeSeparators(dataFile())) << "the refused name again";

    // Once made, the next print offers the same file, and replaces it only when the
    // person says so; No brings the file request back.
    ASSERT_TRUE(test_support::writeBytes(pdf, "%PDF-1.4 il vecchio\n"));
    m_ui.shown.clear();
    m_ui.saveRequests.clear();
    m_ui.answers = {true, false, true};
    give({pdf, pdf});
    click("cmdStampa");
    ASSERT_EQ(m_ui.shown.size(), 3u);
    const QString overwrite = q("Il file:\r\r") + QDir::toNativeSeparators(pdf) + q("\r\resiste già: sovrascrivo?");
    EXPECT_EQ(m_ui.shown[1].text.toStdString(), overwrite.toStdString());
    EXPECT_EQ(m_ui.shown[2].text.toStdString(), overwrite.toStdString());
    ASSERT_EQ(m_ui.saveRequests.size(), 2u);
    EXPECT_EQ(m_ui.saveRequests[0].fileName, QDir::toNativeSeparators(pdf));
    EXPECT_EQ(test_support::readBytes(pdf).count("/Type /Page\n"), 1) << "replaced by the page";
#else
    const test_support::PdfText text = test_support::readPdf(pdf);
    EXPECT_EQ(text.pages.size(), 1u);
    EXPECT_EQ(text.count(q("Dott. Mario Rossi")), 12) << testing::PrintToString(text);
#endif

    // Yes, then a cancel: nothing is made, nothing more is said.
    ASSERT_TRUE(QFile::remove(pdf));
    m_ui.shown.clear();
    m_ui.answers = {true};
    give({std::nullopt});
    click("cmdStampa");
    EXPECT_EQ(m_ui.shown.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

}  // namespace
