#pragma once

#include "card_print.h"
#include "data_file.h"
#include "page_fit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace printing {
class QtPrinterSurface;
}

// The page of cards, the same for the window and the command line: read from the
// data, said when it cannot be printed or when a printer cannot hold it whole, and
// made into a PDF file. Qt Gui only: a PDF is made without Qt's print support.
namespace job {

// The page of `values` with `art` on every card, its rows and columns read as
// numbers; nothing when they cannot be printed, and `problem` then says why (lines
// broken by CR).
std::optional<printing::CardPage> cardPage(const data::PersonalData& values, const printing::CardArt& art,
                                           QString& problem);

// How a page came out.
struct PrintOutcome {
    enum class Status {
        Printed,   // on the printer (or on its way there), or the PDF file is in place
        Declined,  // the person did not want a page the printer cannot hold whole
        Failed,
        Waiting,  // the page may still come out: a stopped queue, a held job, a printer out of
                  // reach, a spooler that fell silent once it had the whole page
        Refused,  // the PDF file would take the place of a file the user keeps: nothing made
    };
    Status status = Status::Printed;
    QString failure;  // Failed, Waiting, Refused: what to tell (lines broken by CR)
    QString warning;  // Printed with nobody to ask: what of the page the printer cannot print
};

// Why no PDF may be written to `pdf`, empty when one may: `pdf` is one of `dataFiles`
// under any name (a link, a hard link, "./" or ".."), or an existing file that holds
// something else than a PDF (not empty, and not beginning with "%PDF-"). Said as a
// write failure naming `pdf`, lines broken by CR.
QString pdfRefusal(const QString& pdf, const QStringList& dataFiles);

// The page into the PDF file `pdf` through `surface`: made in memory, then in place
// in one step, so that no one else can reach the file before it is whole and a disk
// that fills up leaves the old file as it was; refused (pdfRefusal) where it would
// take the place of one of `dataFiles` or of a file that is no PDF. `linea` gets the
// card lines; `betweenCards` runs once per card, as in printCards.
PrintOutcome printToPdfFile(printing::QtPrinterSurface& surface, const QString& pdf, const QStringList& dataFiles,
                            const printing::CardPage& page, data::Linea& linea,
                            const std::function<void()>& betweenCards);

// `page` as it is shown in shades of grey, when `grey` ("Scala di grigi" in the
// dialog): the pictures are the page's only colours, greyed as Qt's own PDF output
// greys a page.
printing::CardPage shownPage(const printing::CardPage& page, bool grey);

// What is wrong with the rows and columns texts, one line for each value that
// cannot be printed; empty when both can.
QString layoutProblem(const QString& righe, double R, const QString& colonne, double C);

// That the printer `printerName` has no A4 paper, `paper` being its own.
QString noA4Report(const QString& printerName, const QString& paper);

// What the printer `printerName` cannot print of a page that runs past its
// printable area, row by row; empty when the page fits.
QString notFittingReport(const printing::FitReport& report, const QString& printerName);
// What is asked of a page the printer cannot hold whole: `lost` (a not-fitting or
// no-A4 report), followed by the question whether to print anyway; empty when
// nothing is lost.
QString printAnywayQuestion(const QString& lost);

}  // namespace job
