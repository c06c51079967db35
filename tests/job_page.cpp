// The page part of the print job on its own, in a program with neither widgets nor
// Qt's print support: the page of the data, a PDF file made of it, and what the job
// tells about a page that runs past a printer's printable area.

#include "card_art.h"
#include "page_job.h"
#include "qt_printer_surface.h"
#include "qt_setup.h"
#include "sample_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

namespace {

using printing::FitReport;

using test_support::q;

// The rows and columns as the print command reads them, and what it says of those
// it cannot print; the page keeps the fields and the art it was given.
TEST(CardPage, ReadsTheRowsAndColumnsOrSaysWhyTheyCannotBePrinted)
{
    struct Case {
        const char* righe;
        const char* colonne;
        double R, C;       // the page's values, when it can be printed
        const char* said;  // what is wrong, otherwise
    };
    const char* range = "\rIndicare un numero non inferiore a 1 e non superiore a 100.";
    const Case cases[] = {
        {"6", "2", 6, 2, nullptr},
        {" 2.5 righe", "1e2", 2.5, 100, nullptr},
        {"0", "2", 0, 0, "Numero di righe per pagina non valido: \"0\"."},
        {"3", "101", 0, 0, "Numero di colonne per pagina non valido: \"101\"."},
        {"tre", "-1", 0, 0,
         "Numero di righe per pagina non valido: \"tre\".\rNumero di colonne per pagina non valido: \"-1\"."},
    };
    const printing::CardArt art = job::cardArt();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.righe << " by " << c.colonne);
        const data::PersonalData values =
            test_support::person({"Dott.", "Mario", "Rossi", "", "", "", "", "", "", "", ""}, c.righe, c.colonne);
        QString problem = q("left over");
        const std::optional<printing::CardPage> page = job::cardPage(values, art, problem);
        if (c.said) {
            EXPECT_FALSE(page);
            EXPECT_EQ(problem, q(c.said) + q(range));
            continue;
        }
        ASSERT_TRUE(page) << problem.toStdString();
        EXPECT_TRUE(problem.isEmpty());
        EXPECT_EQ(page->R, c.R);
        EXPECT_EQ(page->C, c.C);
        EXPECT_EQ(page->campi, values.campi);
        EXPECT_EQ(page->art.credit, art.credit);
        EXPECT_EQ(page->art.pictureCG, art.pictureCG);
    }
}

// The logos and the credit every card carries are built into the program: a job
// that links them draws them, with no window to show them first, in colour or in
// shades of grey.
TEST(PdfJob, APdfFileOfTheCardsIsMadeWithNoWidgetInTheProgram)
{
    const printing::CardArt art = job::cardArt();
    ASSERT_FALSE(art.pictureCG.isNull());
    ASSERT_FALSE(art.pictureCN.isNull());
    EXPECT_NE(art.pictureCG, art.pictureCN);
    EXPECT_EQ(art.credit, q("Tessolario Lab"));

    job::installFontSubstitutes();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString problem;
    const std::optional<printing::CardPage> page = job::cardPage(test_support::marioToPrint(), art, problem);
    ASSERT_TRUE(page) << problem.toStdString();
    for (const bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey" : "in colour");
        const QString pdf = dir.filePath(grey ? q("grigio.pdf") : q("colori.pdf"));
        printing::QtPrinterSurface surface;
        data::Linea linea;
        int cards = 0;
        const job::PrintOutcome printed =
            job::printToPdfFile(surface, pdf, {}, job::shownPage(*page, grey), linea, [&] { ++cards; });
        EXPECT_EQ(printed.status, job::PrintOutcome::Status::Printed) << printed.failure.toStdString();
        EXPECT_EQ(cards, 12);
        EXPECT_EQ(linea[1], q("Dott. Mario Rossi"));
        const QByteArray bytes = test_support::readBytes(pdf);
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_TRUE(bytes.contains("/Subtype /Image")) << "the logos are on the page";
    }
}

TEST(NotFitting, SaysHowManyMillimetresAreLostAndWhatEachRowLoses)
{
    struct Case {
        const char* what;
        FitReport report;
        const char* said;
    };
    FitReport lastRow;
    lastRow.beyondBottom = 8.44;
    lastRow.rowCount = 6;
    lastRow.rows = {{6, 2, 2, true, false}};

    FitReport corner;
    corner.beyondBottom = 0.01;  // never shown as nothing
    corner.beyondRight = 1.04;
    corner.rowCount = 1;
    corner.rows = {{1, 1, 1, false, true}};

    FitReport everyEdge;
    everyEdge.beyondTop = 2;
    everyEdge.beyondLeft = 3.25;
    everyEdge.beyondBottom = 12.5;
    everyEdge.rowCount = 3;
    everyEdge.rows = {{1, 0, 0, true, false}, {3, 5, 0, false, true}};

    FitReport offSheet;  // the printable area reaches the sheet's foot, the page runs off it
    offSheet.beyondBottom = 3;
    offSheet.offBottom = 3;
    offSheet.rowCount = 6;
    offSheet.rows = {{6, 0, 2, true, false}};

    FitReport partlyOff;  // 20 mm margins: the ink runs past the band and off the sheet
    partlyOff.beyondBottom = 22.94;
    partlyOff.offBottom = 2.94;
    partlyOff.beyondRight = 26;
    partlyOff.offRight = 6;
    partlyOff.rowCount = 6;
    partlyOff.rows = {{6, 8, 2, true, true}};

    FitReport oneSideOff = partlyOff;  // off the sheet at the foot only
    oneSideOff.offRight = 0;

    const Case cases[] = {
        {"fits", FitReport{}, ""},
        {"off the sheet", offSheet,
         "La pagina va oltre il foglio della stampante \"Coda\" di 3,0 mm in basso.\r\r"
         "Resterebbero fuori:\r"
         "- ultima riga (6): i loghi e la dicitura dell'autore"},
        {"past the printable area and off the sheet", partlyOff,
         "La pagina va oltre l'area stampabile della stampante \"Coda\" di 22,9 mm in basso e di 26,0 mm a "
         "destra. Di questi, 2,9 mm in basso e 6,0 mm a destra sono fuori dal foglio.\r\r"
         "Resterebbero fuori:\r"
         "- ultima riga (6): 8 linee di testo, i loghi, la dicitura dell'autore e i segni di taglio"},
        {"off the sheet on one side", oneSideOff,
         "La pagina va oltre l'area stampabile della stampante \"Coda\" di 22,9 mm in basso e di 26,0 mm a "
         "destra. Di questi, 2,9 mm in basso sono fuori dal foglio.\r\r"
         "Resterebbero fuori:\r"
         "- ultima riga (6): 8 linee di testo, i loghi, la dicitura dell'autore e i segni di taglio"},
        {"the last of six rows", lastRow,
         "La pagina va oltre l'area stampabile della stampante \"Coda\" di 8,4 mm in basso.\r\r"
         "Resterebbero fuori:\r"
         "- ultima riga (6): 2 linee di testo, i loghi e la dicitura dell'autore"},
        {"one row, two edges", corner,
         "La pagina va oltre l'area stampabile della stampante \"Coda\" di 0,1 mm in basso e di 1,0 mm a "
         "destra.\r\r"
         "Resterebbero fuori:\r"
         "- riga 1: una linea di testo, un logo e i segni di taglio"},
        {"three edges, two rows", everyEdge,
         "La pagina va oltre l'area stampabile della stampante \"Coda\" di 12,5 mm in basso, di 2,0 mm in alto "
         "e di 3,3 mm a sinistra.\r\r"
         "Resterebbero fuori:\r"
         "- riga 1: la dicitura dell'autore\r"
         "- ultima riga (3): 5 linee di testo e i segni di taglio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(job::notFittingReport(c.report, q("Coda")), q(c.said));
        const QString question = job::printAnywayQuestion(job::notFittingReport(c.report, q("Coda")));
        if (c.report.fits())
            EXPECT_TRUE(question.isEmpty());
        else
            EXPECT_EQ(question, q(c.said) + q("\r\rStampare comunque?"));
    }
}

}  // namespace
