#include "spooler.h"

#include "sheet.h"
#include "spooler_windows.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QtPrintSupport/private/qprintengine_win_p.h>

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Windows' print spooler, asked through its own calls (winspool). A spooler service
// that hangs holds every call made to it for as long as it hangs, with no time
// limit of its own: each question is put on a thread of its own, and the caller
// waits for the answer only as long as the time limit allows.
namespace printing::spooler {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::atomic<bool> g_serviceStopped{false};

milliseconds answerWithin()
{
    return timeLimits().answerWithin;
}

// Bits this compiler's SDK does not name yet.
constexpr std::uint32_t kJobRetained = 0x2000;               // JOB_STATUS_RETAINED: printed, kept in the queue
constexpr std::uint32_t kJobRenderingLocally = 0x4000;       // JOB_STATUS_RENDERING_LOCALLY
constexpr std::uint32_t kPrinterServerOffline = 0x02000000;  // PRINTER_STATUS_SERVER_OFFLINE

// An errand to the spooler, run on a thread of its own. The caller waits while the
// errand gives a sign of life at least once within the time limit, then leaves it
// to end alone: whatever the thread does after that touches only what it shares
// with the caller here, and what it owns itself. A thread that works (its time on
// the processor grows: a driver making the page) is alive too; one that waits on a
// spooler that does not answer takes none. Work alone keeps it for a while only.
class Errand {
public:
    ~Errand()
    {
        if (m_thread)
            CloseHandle(m_thread);
    }

    // The errand goes on: it got an answer, or reached its next step. False, and
    // nothing noted, once the caller has stopped waiting: what the caller was told
    // then holds, and the errand must not go beyond it. `personWaits`: the next step
    // may wait for a person (a dialog asking where a file goes), and the caller
    // waits for it without a limit.
    bool sign(int step, bool personWaits = false)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_abandoned)
                return false;
            m_lastSign = m_lastAnswer = Clock::now();
            m_step = step;
            m_personWaits = personWaits;
        }
        m_changed.notify_all();
        return true;
    }
    // True once the caller no longer waits for it.
    bool abandoned()
    {
        const std::lock_guard lock(m_mutex);
        return m_abandoned;
    }

    // Runs `work` on a thread of its own and waits for it. True when it ended; false
    // when it gave no sign of life within `within`, with `step` the last step it
    // reached: the thread goes on alone and finds the errand abandoned.
    bool run(std::function<void()> work, milliseconds within, int& step, std::shared_ptr<Errand> self)
    {
        std::thread([self = std::move(self), work = std::move(work)] {
            {
                const std::lock_guard lock(self->m_mutex);
                DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self->m_thread,
                                THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0);
            }
            work();
            {
                const std::lock_guard lock(self->m_mutex);
                self->m_done = true;
            }
            self->m_changed.notify_all();
        }).detach();
        std::unique_lock lock(m_mutex);
        m_lastSign = m_lastAnswer = Clock::now();
        std::uint64_t worked = 0;
        while (!m_done) {
            if (m_personWaits) {
                m_changed.wait(lock);
                continue;
            }
            const Clock::time_point now = Clock::now();
            if (const std::uint64_t time = processorTime(); time > worked) {
                worked = time;
                if (now - m_lastAnswer < kWorkAlone)
                    m_lastSign = now;
            }
            if (now >= m_lastSign + within) {
                m_abandoned = true;
                step = m_step;
                return false;
            }
            m_changed.wait_until(lock, std::min(m_lastSign + within, now + kLookAtWork));
        }
        step = m_step;
        return true;
    }

private:
    // How often the thread's work is looked at, and how long work alone keeps it.
    static constexpr milliseconds kLookAtWork{100};
    static constexpr std::chrono::seconds kWorkAlone{60};

    // The thread's time on the processor so far, in units of 100 ns.
    std::uint64_t processorTime() const
    {
        FILETIME created{}, ended{}, kernel{}, user{};
        if (!m_thread || !GetThreadTimes(m_thread, &created, &ended, &kernel, &user))
            return 0;
        const auto value = [](const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
        return value(kernel) + value(user);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    HANDLE m_thread = nullptr;
    Clock::time_point m_lastSign = Clock::now();    // of life: an answer, or work done
    Clock::time_point m_lastAnswer = Clock::now();  // the last step reached
    int m_step = 0;
    bool m_personWaits = false;
    bool m_done = false;
    bool m_abandoned = false;
};

// The answer of `ask`, asked on a thread of its own; nothing when the spooler gave
// none within `within`.
template <typename Ask>
auto asked(Ask ask, milliseconds within = answerWithin()) -> std::optional<decltype(ask())>
{
    using Answer = decltype(ask());
    const auto answer = std::make_shared<std::optional<Answer>>();
    const auto errand = std::make_shared<Errand>();
    int step = 0;
    if (!errand->run([answer, ask = std::move(ask)] { *answer = ask(); }, within, step, errand))
        return std::nullopt;
    return std::move(*answer);
}

// The spooler a printer's jobs go through: a printer shared by a print server
// ("\\server\printer") is the server's, any other this computer's.
Place placeOf(const QString& printer)
{
    if (!printer.startsWith(QLatin1String("\\\\")))
        return {};
    return {false, printer.mid(2).section(QLatin1Char('\\'), 0, 0), printer};
}

// Room for what a spooler call writes, aligned for the structures it writes there.
class Buffer {
public:
    BYTE* data() { return reinterpret_cast<BYTE*>(m_words.data()); }
    DWORD size() const { return DWORD(m_words.size() * sizeof(std::uint64_t)); }
    void resize(DWORD bytes) { m_words.resize((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t)); }

private:
    std::vector<std::uint64_t> m_words;
};

// A call that fills a buffer it says the size of: asked for the size, then for the
// data, again if it grew meanwhile. False when it failed.
template <typename Call>
bool fill(Buffer& buffer, Call call)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD needed = 0;
        if (call(buffer.data(), buffer.size(), &needed))
            return true;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size())
            return false;
        buffer.resize(needed);
    }
    return false;
}

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

QString text(const wchar_t* value)
{
    return value ? QString::fromWCharArray(value) : QString();
}

// A printer opened for questions, closed at the end of its scope.
class PrinterHandle {
public:
    explicit PrinterHandle(const QString& name) : m_name(wide(name))
    {
        if (!OpenPrinterW(m_name.data(), &m_handle, nullptr))
            m_handle = nullptr;
    }
    ~PrinterHandle()
    {
        if (m_handle)
            ClosePrinter(m_handle);
    }
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;

    explicit operator bool() const { return m_handle != nullptr; }
    HANDLE handle() const { return m_handle; }
    wchar_t* name() { return m_name.data(); }

private:
    std::wstring m_name;
    HANDLE m_handle = nullptr;
};

// The printer's own settings for a document as the driver gives them: the user's
// printing preferences for it.
std::vector<BYTE> defaultDevMode(PrinterHandle& printer)
{
    const LONG size = DocumentPropertiesW(nullptr, printer.handle(), printer.name(), nullptr, nullptr, 0);
    if (size < LONG(sizeof(DEVMODEW)))
        return {};
    std::vector<BYTE> devMode(size_t(size), 0);
    if (DocumentPropertiesW(nullptr, printer.handle(), printer.name(), reinterpret_cast<DEVMODEW*>(devMode.data()),
                            nullptr, DM_OUT_BUFFER) != IDOK)
        return {};
    return devMode;
}

bool isA4(const POINT& tenthsOfMillimetre)
{
    return a4::isA4(QSizeF(tenthsOfMillimetre.x / 10.0, tenthsOfMillimetre.y / 10.0));
}

QSizeF upright(double a, double b)
{
    return QSizeF(std::min(a, b), std::max(a, b));
}

Papers askPapers(const QString& name)
{
    Papers papers;
    PrinterHandle printer(name);
    if (!printer)
        return papers;
    // The papers and their sizes, in the same order.
    const int count = DeviceCapabilitiesW(printer.name(), nullptr, DC_PAPERS, nullptr, nullptr);
    if (count <= 0 || DeviceCapabilitiesW(printer.name(), nullptr, DC_PAPERSIZE, nullptr, nullptr) != count)
        return papers;
    std::vector<WORD> ids(static_cast<size_t>(count));
    std::vector<POINT> sizes(static_cast<size_t>(count));
    if (DeviceCapabilitiesW(printer.name(), nullptr, DC_PAPERS, reinterpret_cast<wchar_t*>(ids.data()), nullptr) !=
            count ||
        DeviceCapabilitiesW(printer.name(), nullptr, DC_PAPERSIZE, reinterpret_cast<wchar_t*>(sizes.data()), nullptr) !=
            count)
        return papers;
    papers.known = true;
    // A driver may name A4 by a number of its own: its size tells.
    for (int i = 0; i < count; ++i)
        papers.a4 = papers.a4 || ids[size_t(i)] == DMPAPER_A4 || isA4(sizes[size_t(i)]);

    const std::vector<BYTE> settings = defaultDevMode(printer);
    if (settings.empty())
        return papers;
    const auto& devMode = *reinterpret_cast<const DEVMODEW*>(settings.data());
    const auto paper = std::find(ids.begin(), ids.end(), devMode.dmPaperSize);
    if ((devMode.dmFields & DM_PAPERSIZE) && paper != ids.end()) {
        const POINT& size = sizes[size_t(paper - ids.begin())];
        papers.defaultSize = upright(size.x / 10.0, size.y / 10.0);
    } else if ((devMode.dmFields & DM_PAPERWIDTH) && (devMode.dmFields & DM_PAPERLENGTH)) {
        papers.defaultSize = upright(devMode.dmPaperWidth / 10.0, devMode.dmPaperLength / 10.0);
    }
    return papers;
}

// The jobs of a queue, by number, with the document's name and its owner.
struct QueuedJob {
    DWORD id = 0;
    QString document;
    QString user;
    DWORD status = 0;
};

std::vector<QueuedJob> jobsIn(PrinterHandle& printer)
{
    Buffer buffer;
    DWORD count = 0;
    if (!fill(buffer, [&](BYTE* data, DWORD size, DWORD* needed) {
            return EnumJobsW(printer.handle(), 0, 0xFFFFFFFF, 1, data, size, needed, &count);
        }))
        return {};
    std::vector<QueuedJob> jobs;
    const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        jobs.push_back({info[i].JobId, text(info[i].pDocument), text(info[i].pUserName), info[i].Status});
    return jobs;
}

QString userName()
{
    wchar_t name[256 + 1] = {};
    DWORD length = DWORD(std::size(name));
    return GetUserNameW(name, &length) ? QString::fromWCharArray(name) : QString();
}

// Our job among the queue's: the one being spooled under our document's name and
// our name, that was not there before the document began; 0 when the queue does
// not tell (Wine's spooler lists no jobs).
DWORD ourJob(PrinterHandle& printer, const std::set<DWORD>& before, const QString& document, const QString& user)
{
    DWORD found = 0;
    for (const QueuedJob& job : jobsIn(printer)) {
        if (!before.count(job.id) && job.document == document && job.user.compare(user, Qt::CaseInsensitive) == 0 &&
            (job.status & JOB_STATUS_SPOOLING))
            found = std::max(found, job.id);
    }
    return found;
}

// One look at the job and its printer; nothing when the spooler would not say
// (a service that stopped after it took the page), other than that the job has
// left the queue.
std::optional<windows::Seen> look(PrinterHandle& printer, DWORD job)
{
    windows::Seen seen;
    Buffer buffer;
    if (job) {
        if (fill(buffer, [&](BYTE* data, DWORD size, DWORD* needed) {
                return GetJobW(printer.handle(), job, 2, data, size, needed);
            })) {
            const auto& info = *reinterpret_cast<const JOB_INFO_2W*>(buffer.data());
            seen.jobInQueue = true;
            seen.jobStatus = info.Status;
            seen.jobStatusText = text(info.pStatus);
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            return std::nullopt;
        }
    }
    if (!fill(buffer, [&](BYTE* data, DWORD size, DWORD* needed) {
            return GetPrinterW(printer.handle(), 2, data, size, needed);
        }))
        return std::nullopt;
    const auto& info = *reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    seen.printerStatus = info.Status;
    seen.printerAttributes = info.Attributes;
    return seen;
}

// Holds a document's settings to one A4 sheet, upright, at its true size, one page a
// sheet, whatever the dialog or the printer's preferences said; the driver keeps
// what it has of its own.
void holdToOneA4Page(DEVMODEW& devMode)
{
    devMode.dmFields |= DM_PAPERSIZE | DM_FORMNAME | DM_ORIENTATION | DM_SCALE | DM_NUP;
    devMode.dmFields &= ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH);
    devMode.dmPaperSize = DMPAPER_A4;
    devMode.dmPaperLength = 0;
    devMode.dmPaperWidth = 0;
    std::wcsncpy(devMode.dmFormName, QString::fromLatin1(a4::kName).toStdWString().c_str(), CCHFORMNAME);
    devMode.dmOrientation = DMORIENT_PORTRAIT;
    devMode.dmScale = 100;
    // The spooler puts no other page on the sheet (DMNUP_SYSTEM would leave that to
    // its own pages-per-sheet setting).
    devMode.dmNup = DMNUP_ONEUP;
}

// The settings the print dialog left on `printer`, or nothing before any dialog.
std::vector<BYTE> dialogDevMode(QPrinter& printer)
{
    auto* engine = dynamic_cast<QWin32PrintEngine*>(printer.printEngine());
    const HGLOBAL global = engine ? engine->globalDevMode() : nullptr;
    const auto* devMode = global ? static_cast<const DEVMODEW*>(GlobalLock(global)) : nullptr;
    if (!devMode)
        return {};
    const auto* bytes = reinterpret_cast<const BYTE*>(devMode);
    std::vector<BYTE> copy(bytes, bytes + devMode->dmSize + devMode->dmDriverExtra);
    GlobalUnlock(global);
    return copy;
}

// What the page's thread takes from the printer chosen, read on the caller's thread.
struct Chosen {
    QString printer;
    QString title;
    std::vector<BYTE> devMode;  // the dialog's settings, if a dialog was shown
    QString outputFile;         // "Stampa su file" in the dialog: "FILE:", the spooler asks where
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode color = QPrinter::Color;
};

// Whether a document begun on the printer first asks the person where its file
// goes: printing into a file ("Stampa su file", FILE:), and the printers that
// make files, such as Microsoft Print to PDF (PORTPROMPT:) and the XPS writer.
bool asksForAFile(PrinterHandle& printer, const Chosen& chosen)
{
    if (chosen.outputFile.compare(QLatin1String("FILE:"), Qt::CaseInsensitive) == 0)
        return true;
    Buffer buffer;
    if (!fill(buffer, [&](BYTE* data, DWORD size, DWORD* needed) {
            return GetPrinterW(printer.handle(), 5, data, size, needed);
        }))
        return false;
    const QString port = text(reinterpret_cast<const PRINTER_INFO_5W*>(buffer.data())->pPortName);
    for (const char* asking : {"PORTPROMPT:", "FILE:", "XPSPort:"}) {
        if (port.compare(QLatin1String(asking), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The steps of a page, as far as its thread has come.
enum Step {
    kOpening = 0,   // the printer and its settings: nothing of the page yet
    kDrawing = 1,   // the document is open on the spooler, the page being drawn and handed over
    kFollowing = 2  // the spooler has the page
};

// The settings of `chosen` held to one A4 page a sheet at its true size, as the
// driver of `handle` takes them, in memory for the print engine; null when the
// driver would not say.
HGLOBAL cardPageSettings(PrinterHandle& handle, const Chosen& chosen)
{
    std::vector<BYTE> devMode = chosen.devMode.empty() ? defaultDevMode(handle) : chosen.devMode;
    const LONG size = DocumentPropertiesW(nullptr, handle.handle(), handle.name(), nullptr, nullptr, 0);
    if (devMode.size() < sizeof(DEVMODEW) || size < LONG(sizeof(DEVMODEW)))
        return nullptr;
    holdToOneA4Page(*reinterpret_cast<DEVMODEW*>(devMode.data()));
    const HGLOBAL settings = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(size));
    auto* merged = settings ? static_cast<DEVMODEW*>(GlobalLock(settings)) : nullptr;
    if (!merged) {
        if (settings)
            GlobalFree(settings);
        return nullptr;
    }
    const LONG answer = DocumentPropertiesW(nullptr, handle.handle(), handle.name(), merged,
                                            reinterpret_cast<DEVMODEW*>(devMode.data()), DM_IN_BUFFER | DM_OUT_BUFFER);
    GlobalUnlock(settings);
    if (answer != IDOK) {
        GlobalFree(settings);
        return nullptr;
    }
    return settings;
}

// Sets `printer` up as `chosen` was, held to one A4 page a sheet at its true size.
// A driver that will not say still prints: Qt asks it for A4 upright. Returns the
// settings the print engine was given, to be freed once the printer is gone.
HGLOBAL setUp(QPrinter& printer, PrinterHandle& handle, const Chosen& chosen)
{
    const HGLOBAL settings = cardPageSettings(handle, chosen);
    if (settings)
        static_cast<QWin32PrintEngine*>(printer.printEngine())->setGlobalDevMode(nullptr, settings);
    printer.setDocName(chosen.title);
    printer.setCopyCount(chosen.copies);
    printer.setCollateCopies(chosen.collate);
    printer.setDuplex(chosen.duplex);
    printer.setColorMode(chosen.color);
    if (!chosen.outputFile.isEmpty())
        printer.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, chosen.outputFile);
    return settings;
}

// The page's thread: the printer opened and set up, the page drawn and handed over,
// the job followed. `report` is the errand's, read by the caller once it has ended.
void printAndFollow(Errand& errand, JobReport& report, const Chosen& chosen, const DrawPage& draw,
                    milliseconds followFor)
{
    // The settings given to the print engine, which unlocks them and leaves them to
    // us: freed once the printer below is gone.
    struct Settings {
        HGLOBAL memory = nullptr;
        ~Settings()
        {
            if (memory)
                GlobalFree(memory);
        }
    } settings;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(chosen.printer);
        errand.sign(kOpening);
        PrinterHandle handle(chosen.printer);
        if (!printer.isValid() || !handle || !dynamic_cast<QWin32PrintEngine*>(printer.printEngine())) {
            report.outcome = JobReport::Outcome::Refused;
            return;
        }
        settings.memory = setUp(printer, handle, chosen);
        errand.sign(kOpening);
        std::set<DWORD> before;
        for (const QueuedJob& job : jobsIn(handle))
            before.insert(job.id);
        // A page that first asks where its file goes waits for the person, not the spooler.
        if (!errand.sign(kOpening, asksForAFile(handle, chosen)))
            return;

        const QString user = userName();
        bool begun = false;
        bool stopped = false;
        // Called once per card once the document is open on the spooler. A caller that
        // no longer waits was told nothing printed, or that the page may print: the
        // document is abandoned, so that it surely does not.
        const auto onEachCard = [&] {
            if (stopped)
                return;
            if (!errand.sign(kDrawing)) {
                AbortDoc(static_cast<QWin32PrintEngine*>(printer.printEngine())->getDC());
                stopped = true;
                return;
            }
            if (!begun) {
                begun = true;
                report.job = int(ourJob(handle, before, chosen.title, user));
                errand.sign(kDrawing);
            }
        };
        const bool handedOver = draw(printer, onEachCard);
        if (stopped)
            return;
        if (!handedOver) {
            report.outcome = JobReport::Outcome::Refused;
            return;
        }
        errand.sign(kFollowing);

        // Looked at often at first, when a small page usually ends, then less.
        const Clock::time_point until = Clock::now() + followFor;
        auto pause = milliseconds(10);
        while (!errand.abandoned()) {
            const std::optional<windows::Seen> seen = look(handle, DWORD(report.job));
            if (!seen) {
                // It took the page and then would not say: the job is there, its end unknown.
                report.outcome = JobReport::Outcome::MayPrint;
                report.where = placeOf(chosen.printer);
                break;
            }
            windows::read(*seen, report);
            errand.sign(kFollowing);
            // Without the job's number, one look at the printer is all there is to see.
            const bool last = report.job == 0 || Clock::now() >= until;
            if (windows::settled(report, last) || last)
                break;
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, milliseconds(200));
        }
    }
}

}  // namespace

namespace windows {

namespace {

// The printer's faults, each as the keyword an IPP spooler gives it, with its
// severity: "-error" for a fault the printer stops at until someone mends it.
struct Fault {
    std::uint32_t bit;
    const char* reason;
};

constexpr Fault kPrinterFaults[] = {
    {PRINTER_STATUS_PAUSED, "paused"},
    {PRINTER_STATUS_ERROR, "other-error"},
    {PRINTER_STATUS_PENDING_DELETION, "deactivated"},
    {PRINTER_STATUS_PAPER_JAM, "media-jam-error"},
    {PRINTER_STATUS_PAPER_OUT, "media-empty-error"},
    {PRINTER_STATUS_MANUAL_FEED, "media-needed-error"},
    {PRINTER_STATUS_PAPER_PROBLEM, "media-needed-error"},
    {PRINTER_STATUS_OFFLINE, "offline-report"},
    {PRINTER_STATUS_OUTPUT_BIN_FULL, "output-area-full-error"},
    {PRINTER_STATUS_NOT_AVAILABLE, "offline-report"},
    {PRINTER_STATUS_TONER_LOW, "toner-low-report"},
    {PRINTER_STATUS_NO_TONER, "toner-empty-error"},
    {PRINTER_STATUS_PAGE_PUNT, "other-error"},
    {PRINTER_STATUS_USER_INTERVENTION, "other-error"},
    {PRINTER_STATUS_OUT_OF_MEMORY, "interpreter-resource-unavailable-error"},
    {PRINTER_STATUS_DOOR_OPEN, "door-open-error"},
    {PRINTER_STATUS_SERVER_UNKNOWN, "offline-report"},
    {kPrinterServerOffline, "offline-report"},
};

// What a job's status says of the printer it waits for.
constexpr Fault kJobFaults[] = {
    {JOB_STATUS_ERROR, "other-error"},
    {JOB_STATUS_OFFLINE, "offline-report"},
    {JOB_STATUS_PAPEROUT, "media-empty-error"},
    {JOB_STATUS_USER_INTERVENTION, "other-error"},
};

const QString kOffline = QStringLiteral("offline-report");

void addReasons(const Fault* begin, const Fault* end, std::uint32_t status, QStringList& reasons)
{
    for (const Fault* fault = begin; fault != end; ++fault) {
        const QString reason = QString::fromLatin1(fault->reason);
        if ((status & fault->bit) && !reasons.contains(reason))
            reasons << reason;
    }
}

}  // namespace

void read(const Seen& seen, JobReport& report)
{
    report.printerReasons.clear();
    addReasons(std::begin(kPrinterFaults), std::end(kPrinterFaults), seen.printerStatus, report.printerReasons);
    constexpr std::uint32_t kBusy =
        PRINTER_STATUS_PRINTING | PRINTER_STATUS_PROCESSING | PRINTER_STATUS_BUSY | PRINTER_STATUS_IO_ACTIVE;
    report.printerState = seen.printerStatus & kBusy ? PrinterState::Processing : PrinterState::Idle;
    // Paused, being deleted, or used offline ("Usa stampante non in linea"): the
    // queue keeps its jobs until someone takes it back.
    if (seen.printerStatus & (PRINTER_STATUS_PAUSED | PRINTER_STATUS_PENDING_DELETION))
        report.printerState = PrinterState::Stopped;
    if (seen.printerAttributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) {
        report.printerState = PrinterState::Stopped;
        if (!report.printerReasons.contains(kOffline))
            report.printerReasons << kOffline;
    }

    // A job the queue never showed (Wine's spooler lists none): only the printer tells.
    if (report.job == 0)
        return;
    if (!seen.jobInQueue) {
        // Gone from the queue: printed and taken out, unless it was last seen being
        // deleted or refused by the driver.
        if (report.jobState != JobState::Canceled && report.jobState != JobState::Aborted) {
            report.jobState = JobState::Completed;
            report.jobReasons.clear();
        }
        return;
    }
    const std::uint32_t status = seen.jobStatus;
    report.jobMessage = seen.jobStatusText;
    report.jobReasons.clear();
    addReasons(std::begin(kJobFaults), std::end(kJobFaults), status, report.printerReasons);
    if (status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE | kJobRetained)) {
        // Handed to the printer whole.
        report.jobState = JobState::Completed;
    } else if (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) {
        report.jobState = JobState::Canceled;
        report.jobReasons << QStringLiteral("job-canceled-by-user");
    } else if (status & JOB_STATUS_BLOCKED_DEVQ) {
        // The driver cannot print it.
        report.jobState = JobState::Aborted;
        report.jobReasons << QStringLiteral("document-format-error");
    } else if (status & JOB_STATUS_PAUSED) {
        // Until someone resumes it in the queue.
        report.jobState = JobState::Held;
        report.jobReasons << QStringLiteral("job-hold-until-specified");
    } else if (status & (JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING | JOB_STATUS_RESTART | kJobRenderingLocally)) {
        report.jobState = JobState::Processing;
    } else {
        report.jobState = JobState::Pending;
    }
}

bool settled(JobReport& report, bool lastLook)
{
    using Outcome = JobReport::Outcome;
    switch (report.jobState) {
    case JobState::Completed:
        report.outcome = Outcome::Printed;
        return true;
    case JobState::Canceled:
    case JobState::Aborted:
        report.outcome = Outcome::Failed;
        return true;
    case JobState::Held:
        report.outcome = Outcome::Waiting;
        return true;
    default:
        break;
    }
    if (report.printerState == PrinterState::Stopped) {
        report.outcome = Outcome::Waiting;
        return true;
    }
    // Still in the queue when following ends: told as every spooler's page is.
    report.outcome = lastLook ? afterFollowing(report) : Outcome::Printing;
    return false;
}

void setServiceStopped(bool stopped)
{
    g_serviceStopped = stopped;
}

}  // namespace windows

bool available()
{
    return true;
}

Presence probe()
{
    return queues().presence;
}

Queues queues()
{
    struct Found {
        DWORD failure = ERROR_SUCCESS;
        QStringList names;
        QString defaultName;
    };
    // The list of printers asks the spooler service and nothing beyond it (no print
    // server, no printer); the default printer is opened as Qt's printer object
    // opens it next.
    const std::optional<Found> found = asked([] {
        Found printers;
        if (g_serviceStopped) {
            printers.failure = RPC_S_SERVER_UNAVAILABLE;
            return printers;
        }
        Buffer buffer;
        DWORD count = 0;
        if (!fill(buffer, [&](BYTE* data, DWORD size, DWORD* needed) {
                return EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, data, size, needed,
                                     &count);
            })) {
            printers.failure = GetLastError();
            return printers;
        }
        const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
        for (DWORD i = 0; i < count; ++i)
            printers.names << text(info[i].pPrinterName);
        wchar_t name[MAX_PATH + 1] = {};
        DWORD length = DWORD(std::size(name));
        if (GetDefaultPrinterW(name, &length)) {
            printers.defaultName = QString::fromWCharArray(name);
            PrinterHandle opened(printers.defaultName);
        }
        return printers;
    });
    Queues queues;
    if (!found) {
        queues.presence.reach = Presence::Reach::Silent;
        return queues;
    }
    // The spooler service is stopped (RPC_S_SERVER_UNAVAILABLE) or will not list.
    if (found->failure != ERROR_SUCCESS) {
        queues.presence.reach = Presence::Reach::Absent;
        return queues;
    }
    queues.names = found->names;
    queues.defaultName = found->defaultName;
    return queues;
}

bool withinTimeLimit(const std::function<void()>& work, const std::function<void()>&)
{
    // Qt's printer object and Windows' own print dialog ask the spooler on this
    // thread, with no time limit that could be set; queues() has just asked it
    // within one.
    work();
    return true;
}

Papers papersOf(const QString& printer)
{
    std::optional<Papers> papers = asked([printer] { return askPapers(printer); });
    if (!papers) {
        papers.emplace();
        papers->answered = false;
    }
    papers->where = placeOf(printer);
    return *papers;
}

JobReport printPdf(const QString&, const QString&, const QByteArray&, const std::vector<JobOption>&)
{
    // Windows' printers take pages drawn by their drivers: see printDrawn.
    JobReport report;
    report.outcome = JobReport::Outcome::Refused;
    return report;
}

JobReport printDrawn(QPrinter& printer, const DrawPage& draw)
{
    Chosen chosen;
    chosen.printer = printer.printerName();
    chosen.title = printer.docName();
    chosen.devMode = dialogDevMode(printer);
    chosen.outputFile = printer.printEngine()->property(QPrintEngine::PPK_OutputFileName).toString();
    chosen.copies = printer.copyCount();
    chosen.collate = printer.collateCopies();
    chosen.duplex = printer.duplex();
    chosen.color = printer.colorMode();

    const auto report = std::make_shared<JobReport>();
    const auto errand = std::make_shared<Errand>();
    const milliseconds followFor = timeLimits().followFor;
    int step = kOpening;
    if (errand->run([errand = errand.get(), report, chosen, draw,
                     followFor] { printAndFollow(*errand, *report, chosen, draw, followFor); },
                    answerWithin(), step, errand))
        return *report;

    // Silent. Its thread owns what it works on, and reads no more of the report.
    // Before the document was open on the spooler nothing of the page can print:
    // a page whose thread goes on is abandoned. From then on the page may print.
    JobReport silent;
    silent.outcome = step == kOpening ? JobReport::Outcome::Unreachable : JobReport::Outcome::MayPrint;
    silent.where = placeOf(chosen.printer);
    return silent;
}

}  // namespace printing::spooler
