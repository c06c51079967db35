#pragma once

#include <QString>
#include <QStringList>

// The program's own words on the terminal it was started from, and the words it
// was started with. On Windows the program file is a window program: it has no
// console of its own, so these are the only places that speak to Windows itself.
namespace command_line::terminal {

enum class Stream { Output, Error };

// Writes `text` (lines ended by '\n') where the stream goes. A console shows every
// character; a file or a pipe gets UTF-8 (and on Windows CR LF line ends).
void write(Stream stream, const QString& text);

// Whether what goes to `stream` reaches anyone: a terminal or console, or a file or
// pipe that a shell, a script or another program set up. A program started from the
// desktop (a double click, a menu, a desktop entry: no console on Windows, the
// session's journal socket or nothing at all on Linux) writes to nobody.
bool someoneReads(Stream stream);

#if defined(Q_OS_WIN)
// The command line as the user typed it, the program's name first, every
// character of it kept: argv has them in the system's 8-bit code page.
QStringList arguments();
#endif

}  // namespace command_line::terminal
