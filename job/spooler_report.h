#pragma once

#include "spooler.h"

#include <QString>

namespace job {

// What the user is told of the spooler, in the window and on the command line alike
// (lines broken by CR).

// The spooler as the user knows it: this computer's, or a print server by name.
QString spoolerName(const printing::spooler::Place& place);

// Empty when the spooler answers; otherwise that it does not. `absentToo`: also
// when nothing is there at all (a run that must print on a printer); the window
// says that in its own words (noSpoolerText) and offers a PDF file.
QString spoolerSilence(const printing::spooler::Presence& presence, bool absentToo);
// That there is no spooler, and the page can only go into a PDF file.
QString noSpoolerText(const printing::spooler::Presence& presence);

// A reason keyword the spooler gives, in Italian words; a keyword the program
// does not know in a plain sentence that names it.
QString reasonWords(const QString& keyword);

// What became of a page sent to `printer`: empty when it printed or is printing;
// otherwise the refusal, the failure or the wait with the spooler's own words.
QString jobReportText(const printing::spooler::JobReport& report, const QString& printer);

}  // namespace job
