#pragma once

#include "card_print.h"
#include "data_file.h"
#include "page_job.h"

#include <QString>
#include <QStringList>

#include <functional>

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
// reason, with nothing claimed. The page and its PDF file are page_job.h's, which
// needs no print support; the printer's part is here.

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

}  // namespace job
