#include "spooler.h"

#include <QLibrary>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

// The spooler's library is loaded here at the first print, never at start-up: it
// brings a score of libraries with it (TLS, Kerberos, service discovery) that a
// program which only shows its window should not pay for. Qt's own CUPS support
// loads it at the first printer object as well.
namespace printing::spooler {

namespace {

using Clock = std::chrono::steady_clock;

// The functions used, resolved from the loaded library by name: each written once here.
#define TESSOLARIO_CUPS_FUNCTIONS(X) \
    X(cupsServer) \
    X(cupsUser) \
    X(cupsEncryption) \
    X(ippPort) \
    X(httpConnect2) \
    X(httpSetTimeout) \
    X(httpClose) \
    X(httpAssembleURIf) \
    X(ippNewRequest) \
    X(ippDelete) \
    X(ippAddString) \
    X(ippAddStrings) \
    X(ippAddInteger) \
    X(ippFindAttribute) \
    X(ippGetCount) \
    X(ippGetInteger) \
    X(ippGetString) \
    X(ippGetCollection) \
    X(ippGetStatusCode) \
    X(ippErrorString) \
    X(ippLength) \
    X(cupsDoRequest) \
    X(cupsSendRequest) \
    X(cupsWriteRequestData) \
    X(cupsGetResponse) \
    X(cupsLastError) \
    X(cupsLastErrorString) \
    X(cupsAddOption) \
    X(cupsFreeOptions) \
    X(cupsEncodeOptions2)

struct Cups {
    QLibrary library{QStringLiteral("cups"), 2};
    bool loaded = false;
    QString error;

#define TESSOLARIO_CUPS_FIELD(name) decltype(&::name) name = nullptr;
    TESSOLARIO_CUPS_FUNCTIONS(TESSOLARIO_CUPS_FIELD)
#undef TESSOLARIO_CUPS_FIELD

    Cups()
    {
        loaded = library.load();
        if (!loaded) {
            error = library.errorString();
            return;
        }
        const auto resolve = [this](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            if (!function) {
                loaded = false;
                error = library.errorString();
            }
        };
#define TESSOLARIO_RESOLVE(name) resolve(name, #name);
        TESSOLARIO_CUPS_FUNCTIONS(TESSOLARIO_RESOLVE)
#undef TESSOLARIO_RESOLVE
    }
};

// Loaded once, at the first question to the spooler, and kept: Qt's CUPS support
// holds the same library.
Cups& cups()
{
    static Cups library;
    return library;
}

// Where the library looks for the spooler, as the user can check it: a socket
// file, or a host and its port.
QString where(Cups& c)
{
    const QString server = QString::fromUtf8(c.cupsServer());
    if (server.startsWith(QLatin1Char('/')))
        return server;
    return server + QLatin1Char(':') + QString::number(c.ippPort());
}

// Gives up a wait at once when the connection's time limit has passed.
int giveUp(http_t*, void*)
{
    return 0;
}

int milliseconds(Clock::duration d)
{
    return int(std::max<qint64>(1, std::chrono::duration_cast<std::chrono::milliseconds>(d).count()));
}

// A connection of its own to the spooler, each wait on it bounded. The library's
// default connection waits for as long as the spooler takes.
class Connection {
public:
    Connection(Cups& c, std::chrono::milliseconds within) : m_cups(c)
    {
        const Clock::time_point start = Clock::now();
        errno = 0;
        m_http = c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1,
                                milliseconds(within), nullptr);
        if (!m_http) {
            // Refused or missing at once: nobody is there. Still trying when the
            // time ran out: something is there and does not take the call.
            m_reach = errno == ETIMEDOUT || Clock::now() - start >= within ? Presence::Reach::Silent
                                                                           : Presence::Reach::Absent;
            return;
        }
        c.httpSetTimeout(m_http, double(within.count()) / 1000, giveUp, nullptr);
    }
    ~Connection()
    {
        if (m_http)
            m_cups.httpClose(m_http);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* http() const { return m_http; }
    Presence::Reach reach() const { return m_reach; }

private:
    Cups& m_cups;
    http_t* m_http = nullptr;
    Presence::Reach m_reach = Presence::Reach::Answers;
};

bool failed(ipp_status_t status)
{
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

QString printerUri(Cups& c, const QByteArray& queue)
{
    char uri[HTTP_MAX_URI];
    c.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", c.ippPort(),
                       "/printers/%s", queue.constData());
    return QString::fromUtf8(uri);
}

// The queue of a printer as Qt names it: Qt names a printer's instance after a
// slash, and the spooler knows the queue.
QByteArray queueOf(const QString& printer)
{
    return printer.section(QLatin1Char('/'), 0, 0).toUtf8();
}

// A request about the queue, in the name of this user.
ipp_t* request(Cups& c, ipp_op_t operation, const QByteArray& queue)
{
    ipp_t* request = c.ippNewRequest(operation);
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                   printerUri(c, queue).toUtf8().constData());
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.cupsUser());
    return request;
}

QString lastErrorText(Cups& c)
{
    const char* text = c.cupsLastErrorString();
    return text && *text ? QString::fromUtf8(text) : QString::fromUtf8(c.ippErrorString(c.cupsLastError()));
}

int integer(Cups& c, ipp_t* response, const char* name)
{
    ipp_attribute_t* attribute = c.ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attribute ? c.ippGetInteger(attribute, 0) : 0;
}

QString text(Cups& c, ipp_t* response, const char* name)
{
    ipp_attribute_t* attribute = c.ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* value = attribute ? c.ippGetString(attribute, 0, nullptr) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// Reasons that tell how far a job has come, nothing of what went wrong.
const QStringList kProgress = {QStringLiteral("none"), QStringLiteral("job-printing"), QStringLiteral("job-incoming"),
                               QStringLiteral("job-queued"), QStringLiteral("job-transforming"),
                               QStringLiteral("processing-to-stop-point"), QStringLiteral("job-completed-successfully")};

QStringList keywords(Cups& c, ipp_t* response, const char* name)
{
    QStringList values;
    ipp_attribute_t* attribute = c.ippFindAttribute(response, name, IPP_TAG_ZERO);
    for (int i = 0; attribute && i < c.ippGetCount(attribute); ++i) {
        const QString value = QString::fromUtf8(c.ippGetString(attribute, i, nullptr));
        if (!value.isEmpty() && !kProgress.contains(value))
            values << value;
    }
    return values;
}

// Takes the page, or says why not. The document goes with the request itself
// (Print-Job): a request cut short leaves no job behind on the spooler.
bool send(Cups& c, Connection& connection, const QByteArray& queue, const QString& title, const QByteArray& pdf,
          const std::vector<JobOption>& options, JobReport& report)
{
    ipp_t* job = request(c, IPP_OP_PRINT_JOB, queue);
    c.ippAddString(job, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.toUtf8().constData());
    c.ippAddString(job, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    int count = 0;
    cups_option_t* encoded = nullptr;
    for (const JobOption& option : options)
        count = c.cupsAddOption(option.name.constData(), option.value.constData(), count, &encoded);
    c.cupsEncodeOptions2(job, count, encoded, IPP_TAG_OPERATION);
    c.cupsEncodeOptions2(job, count, encoded, IPP_TAG_JOB);
    c.cupsFreeOptions(count, encoded);

    const QByteArray resource = "/printers/" + queue;
    // A queue that refuses the job answers before it has read the document: the
    // answer is read either way.
    // The length is that of the whole request: the IPP message, then the document.
    const size_t length = c.ippLength(job) + size_t(pdf.size());
    if (c.cupsSendRequest(connection.http(), job, resource.constData(), length) == HTTP_STATUS_CONTINUE)
        c.cupsWriteRequestData(connection.http(), pdf.constData(), size_t(pdf.size()));
    ipp_t* response = c.cupsGetResponse(connection.http(), resource.constData());
    c.ippDelete(job);
    if (!response) {
        report.outcome = JobReport::Outcome::Unreachable;
        report.where = where(c);
        return false;
    }
    const bool taken = !failed(ipp_status_t(c.ippGetStatusCode(response)));
    if (taken) {
        report.job = integer(c, response, "job-id");
    } else {
        report.outcome = JobReport::Outcome::Refused;
        report.reason = lastErrorText(c);
    }
    c.ippDelete(response);
    return taken;
}

// The job's and the printer's state as the spooler tells them now; false when it
// did not answer.
bool look(Cups& c, Connection& connection, const QByteArray& queue, JobReport& report)
{
    ipp_t* asked = request(c, IPP_OP_GET_JOB_ATTRIBUTES, queue);
    c.ippAddInteger(asked, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", report.job);
    static const char* const jobAttributes[] = {"job-state", "job-state-reasons", "job-state-message",
                                                "job-printer-state-message"};
    c.ippAddStrings(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, jobAttributes);
    ipp_t* response = c.cupsDoRequest(connection.http(), asked, "/");
    if (!response)
        return false;
    report.jobState = integer(c, response, "job-state");
    report.jobMessage = text(c, response, "job-state-message");
    // What the printer's filters and backend last said while printing this job.
    if (report.jobMessage.isEmpty())
        report.jobMessage = text(c, response, "job-printer-state-message");
    report.jobReasons = keywords(c, response, "job-state-reasons");
    c.ippDelete(response);

    asked = request(c, IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    static const char* const printerAttributes[] = {"printer-state", "printer-state-reasons",
                                                    "printer-state-message"};
    c.ippAddStrings(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                    printerAttributes);
    response = c.cupsDoRequest(connection.http(), asked, "/");
    if (!response)
        return false;
    report.printerState = integer(c, response, "printer-state");
    report.printerMessage = text(c, response, "printer-state-message");
    report.printerReasons = keywords(c, response, "printer-state-reasons");
    c.ippDelete(response);
    return true;
}

// A media-size collection's dimensions, hundredths of a millimetre, as millimetres.
QSizeF mediaSize(Cups& c, ipp_t* size)
{
    ipp_attribute_t* x = size ? c.ippFindAttribute(size, "x-dimension", IPP_TAG_INTEGER) : nullptr;
    ipp_attribute_t* y = size ? c.ippFindAttribute(size, "y-dimension", IPP_TAG_INTEGER) : nullptr;
    if (!x || !y)
        return {};
    return QSizeF(c.ippGetInteger(x, 0) / 100.0, c.ippGetInteger(y, 0) / 100.0);
}

bool isA4(const QSizeF& size)
{
    // The spooler gives sizes to a hundredth of a millimetre, rounded from points.
    return std::abs(size.width() - 210) < 1 && std::abs(size.height() - 297) < 1;
}

// Where the job stands, or nothing when it may still change by itself.
bool settled(JobReport& report)
{
    switch (report.jobState) {
    case IPP_JSTATE_COMPLETED:
        report.outcome = report.jobReasons.contains(QLatin1String("job-completed-with-errors"))
                             ? JobReport::Outcome::Failed
                             : JobReport::Outcome::Printed;
        return true;
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
    // Stopped by the spooler while printing (a device it cannot open, a filter
    // that failed): it goes no further unless someone starts it again.
    case IPP_JSTATE_STOPPED:
        report.outcome = JobReport::Outcome::Failed;
        return true;
    case IPP_JSTATE_HELD:
        report.outcome = JobReport::Outcome::Waiting;
        return true;
    default:
        // A stopped queue keeps its jobs pending until someone starts it again.
        if (report.printerState == IPP_PSTATE_STOPPED) {
            report.outcome = JobReport::Outcome::Waiting;
            return true;
        }
        report.outcome = JobReport::Outcome::Printing;
        return false;
    }
}

}  // namespace

bool available()
{
    return true;
}

Presence probe(std::chrono::milliseconds within)
{
    Cups& c = cups();
    if (!c.loaded)
        return {Presence::Reach::Absent, c.error};
    Presence presence{Presence::Reach::Answers, where(c)};
    Connection connection(c, within);
    if (!connection.http()) {
        presence.reach = connection.reach();
        return presence;
    }
    // The smallest question there is: which queue is the default.
    ipp_t* asked = c.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    static const char* const attributes[] = {"printer-name"};
    c.ippAddStrings(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, attributes);
    ipp_t* response = c.cupsDoRequest(connection.http(), asked, "/");
    if (!response)
        presence.reach = Presence::Reach::Silent;
    c.ippDelete(response);
    return presence;
}

Papers papersOf(const QString& printer)
{
    Papers papers;
    Cups& c = cups();
    if (!c.loaded)
        return papers;
    Connection connection(c, kAnswerWithin);
    if (!connection.http())
        return papers;
    ipp_t* asked = request(c, IPP_OP_GET_PRINTER_ATTRIBUTES, queueOf(printer));
    static const char* const attributes[] = {"media-size-supported", "media-col-default"};
    c.ippAddStrings(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, attributes);
    ipp_t* response = c.cupsDoRequest(connection.http(), asked, "/");
    ipp_attribute_t* sizes = response ? c.ippFindAttribute(response, "media-size-supported", IPP_TAG_BEGIN_COLLECTION)
                                      : nullptr;
    if (sizes) {
        papers.known = true;
        for (int i = 0; i < c.ippGetCount(sizes); ++i)
            papers.a4 = papers.a4 || isA4(mediaSize(c, c.ippGetCollection(sizes, i)));
        if (ipp_attribute_t* media = c.ippFindAttribute(response, "media-col-default", IPP_TAG_BEGIN_COLLECTION)) {
            ipp_attribute_t* size =
                c.ippFindAttribute(c.ippGetCollection(media, 0), "media-size", IPP_TAG_BEGIN_COLLECTION);
            if (size)
                papers.defaultSize = mediaSize(c, c.ippGetCollection(size, 0));
        }
    }
    c.ippDelete(response);
    return papers;
}

JobReport printPdf(const QString& printer, const QString& title, const QByteArray& pdf,
                   const std::vector<JobOption>& options, std::chrono::milliseconds followFor)
{
    JobReport report;
    Cups& c = cups();
    if (!c.loaded) {
        report.outcome = JobReport::Outcome::Unreachable;
        report.where = c.error;
        return report;
    }
    Connection connection(c, kAnswerWithin);
    if (!connection.http()) {
        report.outcome = JobReport::Outcome::Unreachable;
        report.where = where(c);
        return report;
    }
    const QByteArray queue = queueOf(printer);
    if (!send(c, connection, queue, title, pdf, options, report))
        return report;

    // The spooler has the job; how it ends is known only later. Looked at often at
    // first, when a small page usually ends, then less.
    const Clock::time_point until = Clock::now() + followFor;
    auto pause = std::chrono::milliseconds(10);
    while (true) {
        if (!look(c, connection, queue, report)) {
            // It took the page and then fell silent: the job is there, its end unknown.
            report.outcome = JobReport::Outcome::Printing;
            return report;
        }
        if (settled(report) || Clock::now() >= until)
            return report;
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        pause = std::min(pause * 2, std::chrono::milliseconds(200));
    }
}

}  // namespace printing::spooler
