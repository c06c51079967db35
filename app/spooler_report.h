#pragma once

#include "spooler.h"

#include <QString>

namespace app {

// What the user is told of the spooler, as the window says it (lines broken by CR).

// Empty when the spooler answers; otherwise that it does not, and where it was
// looked for. `absentToo`: also when nothing is there at all (a run that must print
// on a printer); the window then still offers printing to a PDF file.
QString spoolerSilence(const printing::spooler::Presence& presence, bool absentToo);

// The probe, with the window kept responsive while it waits.
printing::spooler::Presence probeResponsively();

// What became of a page sent to `printer`: empty when it printed or is printing;
// otherwise the refusal, the failure or the wait with the spooler's own words.
QString jobReportText(const printing::spooler::JobReport& report, const QString& printer);

}  // namespace app
