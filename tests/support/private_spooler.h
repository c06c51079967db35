#pragma once

#include <QMarginsF>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// A print spooler of the tests' own: a cupsd with every folder, log and its socket
// in a temporary folder, listening on nothing else, no browsing, no web interface.
// Its queues print through a PPD of ours into a file each (file:// device): either
// with a filter that passes the PDF on as it came, or the way a real printer's
// queue goes, through cups-filters' pdftopdf (which lays out, scales and places
// pages on the sheet as the job's options and the queue's defaults say) and then
// into the file. While it runs the program's spooler library talks to it alone
// (CUPS_SERVER); the machine's own spooler is never asked. Works as root and as
// an ordinary user.
class PrivateSpooler {
public:
    struct Queue {
        QString name{};
        QMarginsF margins{};  // millimetres of the sheet outside the printable area
        enum class Paper {
            A4,             // A4 alone
            LetterOnly,     // a printer without A4
            LetterDefault,  // A4 and Letter, Letter the default
        };
        Paper paper = Paper::A4;
        bool pdftopdf = false;       // through cups-filters' pdftopdf, as a real printer's queue
        QStringList defaults{};      // the queue's own job defaults, e.g. "number-up 2"
        bool unwritable = false;     // its device cannot be opened: the job fails after it was taken
        bool failingFilter = false;  // its last filter exits with an error
        QString device{};            // a device of its own instead of the file, e.g. "ipp://127.0.0.1:1/"
        bool gated = false;          // its jobs go on only once the gate is open (openGate)
        bool paperOut = false;       // gated, and its printer out of paper while the gate is closed
    };
    struct Job {
        int id = 0;
        QString queue;
        int state = 0;  // IPP job-state, as printing::spooler::JobState numbers it
        int copies = 1;
        QStringList reasons;  // job-state-reasons
        QString sides;
    };

    explicit PrivateSpooler(std::vector<Queue> queues);
    ~PrivateSpooler();  // stops it; the program's library goes back to no spooler

    bool start();  // false with error() set when it did not come up
    void stop();
    // Ends the spooler's process alone, as a spooler that crashed or was stopped:
    // the program still looks for it on its socket.
    void halt();
    // Stops the spooler's process where it stands (SIGSTOP) and lets it go on again:
    // frozen, it still takes connections on its socket and never answers.
    void freeze();
    void thaw();
    // Freezes the spooler once it has answered, from now on, requests whose lines
    // in its access log hold each of `inOrder` in turn (an IPP operation such as
    // "Print-Job", a resource such as ".ppd"), watching the log from another
    // thread; at once when `inOrder` is empty. The moment it froze, once it did.
    void freezeAfter(const QStringList& inOrder);
    std::optional<std::chrono::steady_clock::time_point> frozenAt() const;
    // The requests it answered so far, one line of its access log each.
    QStringList requests() const;
    const QString& error() const { return m_error; }
    QString socket() const;
    QString errorLog() const;

    // The file the queue's device writes each job into.
    QString output(const QString& queue) const;
    // The gated queues' jobs wait at their filter until the gate opens: a job the
    // spooler took is still being printed whenever a test looks. Closed at the start.
    void openGate();
    void closeGate();
    // An administrator's command on this spooler, e.g. run("cupsreject", {"Coda"}).
    bool run(const QString& command, const QStringList& arguments);

    // Every job of the queue the spooler knows, finished ones too, oldest first.
    std::vector<Job> jobs(const QString& queue);
    // Waits until the job is completed; false when it is not within a few seconds.
    bool waitUntilCompleted(const QString& queue, int id);

private:
    void write(const QString& name, const QByteArray& bytes, bool executable = false);
    bool answers();

    void stopWatching();

    std::vector<Queue> m_queues;
    std::thread m_watcher;
    std::atomic<bool> m_watching{false};
    std::atomic<std::chrono::steady_clock::rep> m_frozenAt{0};
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_cupsd;
    QString m_error;
    QByteArray m_previousServer;
    bool m_hadServer = false;
};
