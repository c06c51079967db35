#pragma once

#include "command_line.h"
#include "page_job.h"

#include <QString>

// --print: the window's print job on a printer, with no window, no dialog and no
// question. Qt PrintSupport: the only part of the command line that needs it.
namespace command_line {

// Runs `command`, a Print command, on an application object of its own
// (runWithoutWindow). Returns the exit status.
int printOnPrinter(char* argv[], const CommandLine& command);

// The Print command once the application object is there: the default data file
// found as runCommand finds it, the page sent, and what became of it for the
// terminal, with its exit status.
CommandResult runPrintCommand(const CommandLine& command, const QString& programFolder, const QString& userFolder);

// The page of cards for the data in `dataFile`, exactly as the print command draws
// it, on the printer `printerName` (empty: the system's default), with no dialog and
// no question. `failure` says what kept the page from the printer, the spooler's
// refusal included; `warning`, for a page that was sent, what of it the printer
// cannot print.
job::PrintOutcome printToPrinter(const QString& dataFile, const QString& printerName);

}  // namespace command_line
