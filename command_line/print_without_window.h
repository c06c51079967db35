#pragma once

#include "card_print.h"
#include "command_line.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// --pdf: the window's print job, with no window, no dialog and no question; and the
// application object that --pdf and --print run on. Qt Gui only.
namespace command_line {

// What a run without the window does once its application object is there, with the
// program's folder and the user's data folder to find the default data file in.
using RunWithoutWindow = std::function<CommandResult(const QString& programFolder, const QString& userFolder)>;

// Runs `run` on an application object of its own: no display needed, nothing but
// the output asked for. Writes what it printed and returns its exit status.
int runWithoutWindow(char* argv[], const RunWithoutWindow& run);

// Runs `command`, a Pdf command, through runWithoutWindow. Returns the exit status.
int printWithoutWindow(char* argv[], const CommandLine& command);

// The page of the data in `dataFile`, or in `problem` what keeps it from being
// printed (lines broken by CR).
std::optional<printing::CardPage> readPage(const QString& dataFile, QString& problem);

// The page of cards for the data in `dataFile`, exactly as the print command draws
// it, into the PDF file `pdf`: the print job of the window's Stampa with "Stampa su
// file (PDF)". The file appears whole or not at all, and never in place of one of
// `dataFiles` or of a file that is no PDF (pdfRefusal); on failure the message says
// why (lines broken by CR), and is empty when the PDF is in place.
QString printToPdf(const QString& dataFile, const QString& pdf, const QStringList& dataFiles);

}  // namespace command_line
