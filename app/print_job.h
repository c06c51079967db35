#pragma once

#include "card_print.h"
#include "page_fit.h"

#include <QString>

class QPrinter;
class QWidget;

namespace printing {
class QtPrinterSurface;
}

namespace app {

class UserInterface;

// The checks around one printed page, shared by every way of printing one: after
// the printer is chosen and before the page is built, and after it is sent.

// What is wrong with the rows and columns texts, one line for each value that
// cannot be printed; empty when both can.
QString layoutProblem(const QString& righe, double R, const QString& colonne, double C);

// What the printer `printerName` cannot print of a page that runs past its
// printable area, row by row; empty when the page fits.
QString notFittingReport(const printing::FitReport& report, const QString& printerName);
// The same, followed by the question whether to print anyway.
QString notFittingText(const printing::FitReport& report, const QString& printerName);

// Measures the page on `surface` with the layout code that draws it and, when
// some of it falls outside the printer's printable area, asks (Yes, print anyway,
// is the default). True to go on: the page fits, it goes to a PDF file, or Yes.
bool confirmPageFits(UserInterface& ui, QWidget* parent, printing::QtPrinterSurface& surface,
                     const QString& printerName, double R, double C, const printing::Fields& campi,
                     const printing::CardArt& art);

// What to tell when the last page on `surface` did not come out (a file that could
// not be written, a page the spooler refused, with its reason); empty when it did.
QString printFailureText(const QPrinter& printer, const printing::QtPrinterSurface& surface);

}  // namespace app
