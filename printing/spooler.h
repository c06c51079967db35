#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

class QPrinter;

// The system's print spooler, asked directly. Every call to the spooler's own
// library lives in one file per system: spooler_cups.cpp loads CUPS at its first
// use, so a program that never prints never loads it. Where the program is built
// without one (spooler_none.cpp), there is no spooler to ask: Qt's own print
// support sends the page.
//
// Every call here is bounded: a spooler that has stopped answering (a frozen
// process still accepts connections on its socket) costs at most the time given.
// What the spooler says comes back as data (states, reasons as the spooler's
// keywords, its own messages); the words the user reads are made in app/.
namespace printing::spooler {

// True when the program was built to send pages to the spooler itself.
bool available();

// How long the program waits for the spooler.
struct TimeLimits {
    // How long a spooler that is there takes at most to answer a small request:
    // a spooler silent for that long is said. (A request of Qt's to a print server
    // elsewhere waits a further second first, for the server to say it will read
    // the rest.)
    std::chrono::milliseconds answerWithin{2000};
    // How long a page sent is followed before the program lets it go on its own way.
    std::chrono::milliseconds followFor{5000};
};
// The limits in force: the ones above unless setTimeLimits changed them.
TimeLimits timeLimits();
// For the tests, which must not sit out the real limits at every frozen spooler.
void setTimeLimits(const TimeLimits& limits);

// Where the spooler is: the one of this computer (a local socket, localhost) or a
// print server elsewhere, by the name it was given.
struct Place {
    bool thisComputer = true;
    QString host;    // the server's host name, when it is not this computer
    QString detail;  // how it was reached (a socket file, host and port): for a log, not the user
};

struct Presence {
    enum class Reach {
        Answers,  // the spooler answered a request
        Absent,   // nothing there: no socket, nobody listening, no spooler library
        Silent,   // it is there but said nothing in time (a frozen or overloaded spooler)
    };
    Reach reach = Reach::Answers;
    Place where;
};

// Whether the spooler answers within the limit. Ask this before anything that may
// wait on the spooler: Qt's printer object and print dialog.
Presence probe();

// The printers (queues) the spooler offers, and which is the default, asked
// within the time limit; instead of Qt's printer list, which waits as long as the
// spooler takes.
struct Queues {
    Presence presence;    // Answers when the list below is the spooler's
    QStringList names;    // as Qt names them
    QString defaultName;  // empty when there is no default
};
Queues queues();

// Runs `work`, which reaches the spooler through Qt's print support (Qt's printer
// object, its printer list, the print dialog and what the dialog asks as it opens
// and when it is accepted), with every wait of the spooler's library inside it
// bounded: a wait gives up after the time limit, and every wait after it gives up
// at once. `meanwhile` runs about ten times a second while Qt waits on the spooler
// (the window repaints there). False when a wait gave up: the spooler fell silent,
// and what Qt made meanwhile may lack the spooler's answers.
bool withinTimeLimit(const std::function<void()>& work, const std::function<void()>& meanwhile = {});

// The papers a queue offers, as the spooler tells them.
struct Papers {
    bool answered = true;  // false: the spooler fell silent
    Place where;           // the spooler asked
    bool known = false;    // false: the spooler did not say (it did not answer, or knows no such queue)
    bool a4 = false;       // A4 is among them
    QSizeF defaultSize;    // millimetres, upright: the paper the queue uses unless told otherwise
};
Papers papersOf(const QString& printer);

// One option of a job, as the spooler names it: "copies" "3", "sides" "two-sided-long-edge".
struct JobOption {
    QByteArray name;
    QByteArray value;
    friend bool operator==(const JobOption&, const JobOption&) = default;
};

// A job's state, as IPP numbers it.
enum class JobState {
    Unknown = 0,
    Pending = 3,
    Held = 4,
    Processing = 5,
    Stopped = 6,
    Canceled = 7,
    Aborted = 8,
    Completed = 9,
};
// A printer's state, as IPP numbers it.
enum class PrinterState {
    Unknown = 0,
    Idle = 3,
    Processing = 4,
    Stopped = 5,
};

// What became of a page sent to a queue.
struct JobReport {
    enum class Outcome {
        Printed,      // the spooler reports the job completed
        Printing,     // still pending or printing, with no fault, when following ended
        Waiting,      // held, or on a queue that is stopped: it prints once that is mended
        OutOfReach,   // still pending or printing while the printer cannot be reached:
                      // it prints once the printer is reached
        Failed,       // taken, then canceled, aborted, stopped or completed with errors
        Refused,      // not taken: the queue rejects jobs, is gone, the spooler said no
        Unreachable,  // the spooler did not answer before it had the whole page: nothing printed
        MayPrint,     // the whole page went, and the spooler did not answer: it may print
    };
    Outcome outcome = Outcome::Printed;
    int job = 0;     // the spooler's number for the job; 0 when it was not taken
    Place where;     // Unreachable, MayPrint: the spooler that did not answer
    QString reason;  // Refused: the spooler's own words

    // The spooler's words when following ended.
    JobState jobState = JobState::Unknown;
    QString jobMessage;      // job-state-message, or what the printer's filters last said of it
    QStringList jobReasons;  // job-state-reasons keywords, those that only tell progress left out
    QString heldUntil;       // a held job: until when ("indefinite": until someone releases it)
    PrinterState printerState = PrinterState::Unknown;
    QString printerMessage;      // printer-state-message
    QStringList printerReasons;  // printer-state-reasons keywords, "none" left out
};

// How a page still pending or printing when following ends is told: out of reach
// when its printer cannot be reached (off, unplugged, still being connected to, or
// the spooler's words say it may not exist), waiting behind any other fault that
// stops the printer until someone mends it (a reason of severity "-error": out of
// paper, jammed, a door open), printing otherwise ("-report" and "-warning" reasons
// only tell).
JobReport::Outcome afterFollowing(const JobReport& report);

// Sends `pdf`, one document, to the queue `printer` ("name" or "name/instance")
// with `options`, then follows the job for up to the time limit until it
// completes, fails, is held or waits on a stopped queue.
JobReport printPdf(const QString& printer, const QString& title, const QByteArray& pdf,
                   const std::vector<JobOption>& options);

#if defined(Q_OS_WIN)
// Windows' printers take what their drivers make of a page drawn on them, not a
// PDF: the page is drawn on a printer set up as `chosen` is and held to one A4 page
// a sheet at its true size (the job's paper, orientation, scale and pages per
// sheet, where the driver takes them), then followed as printPdf follows it,
// within the same time limits.
// `draw` draws the page on the printer it is given and ends the document, calls
// `betweenCards` once per card, and says whether the print engine took the page. It
// runs on a thread of its own with a printer of its own, and may outlive the call
// when the spooler falls silent: it must touch nothing its caller keeps.
using DrawPage = std::function<bool(QPrinter& printer, const std::function<void()>& betweenCards)>;
JobReport printDrawn(QPrinter& chosen, const DrawPage& draw);
#endif

// The options of a job for one page of cards at its true size: what the print
// dialog chose (`chosen`, name and value in turn, as Qt's CUPS dialog keeps them)
// without anything that would place, scale, mirror, rotate, repeat or leave out the
// page, then a neutral value for each of those (so that no default of the queue
// applies either), the copies, collation and sides chosen, A4 portrait, one page
// per sheet, unscaled. Copies and sides are sent only when the dialog chose them
// (`copies` above 1, `sides` not empty): otherwise the user's own defaults apply,
// as they do for lp. Later options win over earlier ones of the same name.
std::vector<JobOption> cardPageOptions(const QStringList& chosen, int copies, bool collate, const QByteArray& sides);
// The same for what the print dialog left on `printer`.
std::vector<JobOption> cardPageOptions(QPrinter& printer);

}  // namespace printing::spooler
