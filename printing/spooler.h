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
// library lives in spooler_cups.cpp, which loads that library at its first use,
// so a program that never prints never loads it. Where the program is built
// without one (spooler_none.cpp), there is no spooler to ask: Qt's own print
// support sends the page.
//
// Every call here is bounded: a spooler that has stopped answering (a frozen
// process still accepts connections on its socket) costs at most the time given.
namespace printing::spooler {

// True when the program was built to send pages to the spooler itself.
bool available();

// How long a spooler that is there takes at most to answer a small request.
// A request on a connection that is up waits a further second for the spooler to
// say it will read the rest: about three seconds in all.
inline constexpr std::chrono::milliseconds kAnswerWithin{2000};
// How long a page sent is followed before the program lets it go on its own way.
inline constexpr std::chrono::milliseconds kFollowFor{5000};

struct Presence {
    enum class Reach {
        Answers,  // the spooler answered a request
        Absent,   // nothing there: no socket, nobody listening, no spooler library
        Silent,   // it is there but said nothing in time (a frozen or overloaded spooler)
    };
    Reach reach = Reach::Answers;
    QString where;  // where it was looked for: a socket file, or a host and port
};

// Whether the spooler answers within `within`. Ask this before anything that may
// wait on the spooler for as long as it likes: Qt's printer list and print dialog.
Presence probe(std::chrono::milliseconds within = kAnswerWithin);

// The papers a queue offers, as the spooler tells them.
struct Papers {
    bool known = false;  // false: the spooler did not say (it did not answer, or knows no such queue)
    bool a4 = false;     // A4 is among them
    QSizeF defaultSize;  // millimetres, upright: the paper the queue uses unless told otherwise
};
Papers papersOf(const QString& printer);

// One option of a job, as the spooler names it: "copies" "3", "sides" "two-sided-long-edge".
struct JobOption {
    QByteArray name;
    QByteArray value;
    friend bool operator==(const JobOption&, const JobOption&) = default;
};

// What became of a page sent to a queue.
struct JobReport {
    enum class Outcome {
        Printed,      // the spooler reports the job completed
        Printing,     // still pending or printing, with no fault, when following ended
        Waiting,      // held, or on a queue that is stopped: it prints once that is mended
        Failed,       // taken, then canceled, aborted, stopped or completed with errors
        Refused,      // not taken: the queue rejects jobs, is gone, the spooler said no
        Unreachable,  // the spooler did not answer
    };
    Outcome outcome = Outcome::Printed;
    int job = 0;     // the spooler's number for the job; 0 when it was not taken
    QString where;   // Unreachable: where the spooler was looked for
    QString reason;  // Refused: the spooler's own words

    // The spooler's words when following ended (IPP job-state and printer-state).
    int jobState = 0;      // 3 pending, 4 held, 5 processing, 6 stopped, 7 canceled, 8 aborted, 9 completed
    QString jobMessage;    // job-state-message, or what the printer's filters last said of it
    QStringList jobReasons;  // job-state-reasons, those that only tell progress left out
    int printerState = 0;  // 3 idle, 4 processing, 5 stopped
    QString printerMessage;  // printer-state-message
    QStringList printerReasons;  // printer-state-reasons, "none" left out
};

// Sends `pdf`, one document, to the queue `printer` ("name" or "name/instance")
// with `options`, then follows the job for up to `followFor` until it completes,
// fails, is held or waits on a stopped queue.
JobReport printPdf(const QString& printer, const QString& title, const QByteArray& pdf,
                   const std::vector<JobOption>& options, std::chrono::milliseconds followFor = kFollowFor);

#if defined(Q_OS_WIN)
// Windows' printers take what their drivers make of a page drawn on them, not a
// PDF: the page is drawn on a printer set up as `chosen` is and held to one A4 page
// a sheet at its true size (the job's paper, orientation, scale and pages per
// sheet, where the driver takes them), then followed as printPdf follows it.
// `draw` draws the page on the printer it is given and ends the document, calls
// `betweenCards` once per card, and says whether the print engine took the page. It
// runs on a thread of its own with a printer of its own, and may outlive the call
// when the spooler falls silent: it must touch nothing its caller keeps.
using DrawPage = std::function<bool(QPrinter& printer, const std::function<void()>& betweenCards)>;
JobReport printDrawn(QPrinter& chosen, const DrawPage& draw, std::chrono::milliseconds followFor = kFollowFor);
#endif

// The options of a job for one page of cards at its true size: what the print
// dialog chose (`chosen`, name and value in turn, as Qt's CUPS dialog keeps them)
// without anything that would place, scale, rotate or leave out the page (pages
// per sheet, fit to page, scaling, page ranges and sets, paper, orientation), and
// then the copies, collation and sides chosen, A4 portrait, one page per sheet,
// unscaled. Later options win over earlier ones of the same name.
std::vector<JobOption> cardPageOptions(const QStringList& chosen, int copies, bool collate, const QByteArray& sides);
// The same for what the print dialog left on `printer`.
std::vector<JobOption> cardPageOptions(QPrinter& printer);

}  // namespace printing::spooler
