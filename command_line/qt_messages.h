#pragma once

#include <QStringList>

namespace command_line {

// What Qt itself writes on standard error, filtered for the user: a note that is
// no news is left out (Qt's own runtime folder when XDG_RUNTIME_DIR is not set),
// and Qt's failure to reach the display is said in Italian, with the way to start
// the program without one, and ends the program with status 1 instead of an abort.
// Installed first thing in main(); `program` is how the program was started.
void filterQtMessages(const char* program);

// Whether the window has a display to open on. Where there is surely none (no
// DISPLAY, no WAYLAND_DISPLAY and no platform chosen, in the environment or by Qt's
// -platform and -display among `qtOptions`) it says so on standard error, in
// Italian, unless `quietly`, and answers false. After filterQtMessages().
bool displayAvailable(const QStringList& qtOptions = {}, bool quietly = false);

}  // namespace command_line
