#pragma once

#include "command_line.h"
#include "print_job.h"

#include <QString>
#include <QStringList>

// --pdf and --print: the window's print job, with no window, no dialog and no question.
namespace command_line {

// Runs `command`, a Pdf or Print command, on an application object of its own: no
// display needed, nothing but the output asked for. Returns the exit status.
int printWithoutWindow(char* argv[], const CommandLine& command);

// The page of cards for the data in `dataFile`, exactly as the print command draws
// it, into the PDF file `pdf`: the print job of the window's Stampa with "Stampa su
// file (PDF)". The file appears whole or not at all, and never in place of one of
// `dataFiles` or of a file that is no PDF (pdfRefusal); on failure the message says
// why (lines broken by CR), and is empty when the PDF is in place.
QString printToPdf(const QString& dataFile, const QString& pdf, const QStringList& dataFiles);

// The same page on the printer `printerName` (empty: the system's default), with
// no dialog and no question. `failure` says what kept the page from the printer,
// the spooler's refusal included; `warning`, for a page that was sent, what of it
// the printer cannot print.
job::PrintOutcome printToPrinter(const QString& dataFile, const QString& printerName);

}  // namespace command_line
