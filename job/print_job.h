#pragma once

#include "card_print.h"
#include "data_file.h"
#include "page_fit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;

namespace printing {
class QtPrinterSurface;
}

namespace job {

// One printed page, the same for every way of asking for one: the window's
// Stampa, `--pdf` and `--print`. The rows and columns are checked first; a page
// for a printer is measured against what it can print, and printed only when the
// person says so or nobody is there to ask; the page goes to the printer, or into
// a PDF file that appears whole or not at all; and a failure comes back with its
// reason, with nothing claimed.

// The page of `values` with `art` on every card, its rows and columns read as
// numbers; nothing when they cannot be printed, and `problem` then says why (lines
// broken by CR).
std::optional<printing::CardPage> cardPage(const data::PersonalData& values, const printing::CardArt& art,
                                           QString& problem);

// Where the page goes: a printer, or a PDF file.
struct PrintTarget {
    QPrinter* printer = nullptr;  // the printer; null for a PDF file
    QString pdfFile;              // with no printer: the file the PDF becomes
    bool grey = false;            // the PDF in shades of grey ("Scala di grigi" in the dialog)
    QStringList dataFiles = {};   // the data files a PDF never replaces, by any name
    // Copies and sides chosen in a print dialog; without one, the user's own
    // defaults for the printer apply, as for lp.
    bool chosenInDialog = true;

    // What the print dialog chose on `printer`: the printer itself, or the PDF file
    // of "Stampa su file (PDF)".
    static PrintTarget chosenOn(QPrinter& printer);
};

// Why no PDF may be written to `pdf`, empty when one may: `pdf` is one of `dataFiles`
// under any name (a link, a hard link, "./" or ".."), or an existing file that holds
// something else than a PDF (not empty, and not beginning with "%PDF-"). Said as a
// write failure naming `pdf`, lines broken by CR.
QString pdfRefusal(const QString& pdf, const QStringList& dataFiles);

// How a page came out.
struct PrintOutcome {
    enum class Status {
        Printed,   // on the printer (or on its way there), or the PDF file is in place
        Declined,  // the person did not want a page the printer cannot hold whole
        Failed,
        Waiting,   // the page may still come out: a stopped queue, a held job, a printer out of
                   // reach, a spooler that fell silent once it had the whole page
        Refused,   // the PDF file would take the place of a file the user keeps: nothing made
    };
    Status status = Status::Printed;
    QString failure;  // Failed, Waiting, Refused: what to tell (lines broken by CR)
    QString warning;  // Printed with nobody to ask: what of the page the printer cannot print
};

// Asked, with the text of the question, whether to print a page that runs past
// the printer's printable area; true to print it. An empty function: nobody can
// answer, and the page goes as the question's default Yes would send it.
using FitQuestion = std::function<bool(const QString& question)>;

// Runs `work`, a bounded exchange with the spooler, and returns when it is done:
// the window keeps its events going meanwhile. An empty function just runs it.
using SpoolerWait = std::function<void(const std::function<void()>& work)>;

// Prints `page` on `target` through `surface`, which keeps its fonts for the next
// page; in shades of grey when the target says so. `linea` gets the card lines of
// a page that was drawn. `betweenCards` runs once per card, as in printCards. Where
// the program talks to the spooler itself, a printer's page goes to it as a PDF with
// the dialog's options, held to one A4 page a sheet at its true size, and is
// followed for a few seconds.
PrintOutcome printPage(printing::QtPrinterSurface& surface, const PrintTarget& target, const printing::CardPage& page,
                       data::Linea& linea, const FitQuestion& fits, const std::function<void()>& betweenCards,
                       const SpoolerWait& whileSpoolerWorks = {});

// That the printer `printerName` has no A4 paper, `paper` being its own.
QString noA4Report(const QString& printerName, const QString& paper);

// What is wrong with the rows and columns texts, one line for each value that
// cannot be printed; empty when both can.
QString layoutProblem(const QString& righe, double R, const QString& colonne, double C);

// What the printer `printerName` cannot print of a page that runs past its
// printable area, row by row; empty when the page fits.
QString notFittingReport(const printing::FitReport& report, const QString& printerName);
// What is asked of a page the printer cannot hold whole: `lost` (a not-fitting or
// no-A4 report), followed by the question whether to print anyway; empty when
// nothing is lost.
QString printAnywayQuestion(const QString& lost);

}  // namespace job
