#include "main_window.h"
#include "pdf_words.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "test_support.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QMetaObject>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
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

    const data::Linea expected = {q(""), q("Dott. Mario Rossi"), q("Presidente del circolo"), q("Via Roma 1"),
                                  q("00100 Roma"), q("Tel.: 06 123 456"), q("Cell.: +39 333 1234567"),
                                  q("e-mail: mario.rossi@example.org"), q("Internet: www.example.org")};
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

}  // namespace
