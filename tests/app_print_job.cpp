// What the program tells about a page that runs past a printer's printable area.

#include "print_job.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using printing::FitReport;

using test_support::q;

// Feeds hand-built fit reports to job::notFittingReport and compares the Italian text character
// for character, then passes that text on to job::printAnywayQuestion. No printer takes part: the
// name "Coda" is only an argument that has to come back inside the quotes. Each report differs in
// the edges overrun, the amount off the sheet and the rows hit, so a change of wording, rounding
// or order breaks the cases that use it.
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
    // A row holds its number from 1, text lines lost, logos lost, then whether the credit and the
    // cut marks are lost. Row 6 equals rowCount, so it is named "ultima riga (6)".
    lastRow.rows = {{6, 2, 2, true, false}};

    FitReport corner;
    corner.beyondBottom = 0.01;  // never shown as nothing
    corner.beyondRight = 1.04;
    corner.rowCount = 1;
    // The only row of a page is plain "riga 1", not the last row, and counts of one take the
    // singular: "una linea di testo, un logo".
    corner.rows = {{1, 1, 1, false, true}};

    FitReport everyEdge;
    everyEdge.beyondTop = 2;
    // A tie at the second decimal: 3.25 must read 3,3, while 8.44 above reads 8,4.
    everyEdge.beyondLeft = 3.25;
    everyEdge.beyondBottom = 12.5;
    everyEdge.rowCount = 3;
    everyEdge.rows = {{1, 0, 0, true, false}, {3, 5, 0, false, true}};

    FitReport offSheet;  // the printable area reaches the sheet's foot, the page runs off it
    offSheet.beyondBottom = 3;
    // Equal to beyondBottom, so the text speaks of the sheet alone and never mentions the
    // printable area.
    offSheet.offBottom = 3;
    offSheet.rowCount = 6;
    offSheet.rows = {{6, 0, 2, true, false}};

    FitReport partlyOff;  // 20 mm margins: the ink runs past the band and off the sheet
    partlyOff.beyondBottom = 22.94;
    // Part of the 22.94 mm, not added to it: the text gives 22,9 in all, "di questi" 2,9 off the
    // sheet.
    partlyOff.offBottom = 2.94;
    partlyOff.beyondRight = 26;
    partlyOff.offRight = 6;
    partlyOff.rowCount = 6;
    partlyOff.rows = {{6, 8, 2, true, true}};

    FitReport oneSideOff = partlyOff;  // off the sheet at the foot only
    // beyondRight stays 26, so the right edge is still in the first sentence but drops out of the
    // second.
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
        // Only the default report fits; its empty text must give an empty question, not a bare
        // "Stampare comunque?".
        if (c.report.fits())
            EXPECT_TRUE(question.isEmpty());
        else
            EXPECT_EQ(question, q(c.said) + q("\r\rStampare comunque?"));
    }
}

}  // namespace
