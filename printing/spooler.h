#pragma once

#include <QString>

// What the system's print spooler said to the last page sent to a printer. Every
// call to the spooler's own library lives in spooler_cups.cpp; where the program is
// built without one, spooler_none.cpp knows of no spooler and reports every page
// as taken.
namespace printing::spooler {

struct Answer {
    bool accepted = true;
    bool reached = true;  // false: the spooler could not be reached at all
    QString reason;       // the spooler's own words when it did not take the page;
                          // where it was looked for when it was not reached
};

// True when the program was built with a spooler to ask.
bool available();

// Right after QPainter::end() on printer `printerName` (not a PDF file): Qt's print
// engine hands the page to the spooler inside end() and keeps its answer to itself,
// so the answer is read from the spooler library on this thread. A stopped queue
// holds the job: that is an accepted page.
Answer lastSubmission(const QString& printerName);

}  // namespace printing::spooler
