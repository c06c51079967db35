#include "spooler.h"
#include "spooler_relay.h"

#include "sheet.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QSysInfo>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>

// The spooler's library is loaded here at the first print, never at start-up: it
// brings a score of libraries with it (TLS, Kerberos, service discovery) that a
// program which only shows its window should not pay for. Qt's own CUPS support
// loads it at the first printer object as well.
namespace printing::spooler {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The functions used, resolved from the loaded library by name: each written once here.
#define TESSOLARIO_CUPS_FUNCTIONS(X)                                                                                   \
    X(cupsServer)                                                                                                      \
    X(cupsUser)                                                                                                        \
    X(cupsEncryption)                                                                                                  \
    X(ippPort)                                                                                                         \
    X(httpConnect2)                                                                                                    \
    X(httpSetTimeout)                                                                                                  \
    X(httpClose)                                                                                                       \
    X(httpAssembleURIf)                                                                                                \
    X(ippNewRequest)                                                                                                   \
    X(ippDelete)                                                                                                       \
    X(ippAddString)                                                                                                    \
    X(ippAddStrings)                                                                                                   \
    X(ippAddInteger)                                                                                                   \
    X(ippFindAttribute)                                                                                                \
    X(ippGetCount)                                                                                                     \
    X(ippGetInteger)                                                                                                   \
    X(ippGetString)                                                                                                    \
    X(ippGetCollection)                                                                                                \
    X(ippGetStatusCode)                                                                                                \
    X(ippErrorString)                                                                                                  \
    X(ippLength)                                                                                                       \
    X(cupsWriteRequestData)                                                                                            \
    X(cupsDoAuthentication)                                                                                            \
    X(httpUpdate)                                                                                                      \
    X(httpRead2)                                                                                                       \
    X(httpFlush)                                                                                                       \
    X(httpGetState)                                                                                                    \
    X(httpReconnect2)                                                                                                  \
    X(httpEncryption)                                                                                                  \
    X(httpStatus)                                                                                                      \
    X(ippNew)                                                                                                          \
    X(ippReadIO)                                                                                                       \
    X(httpClearFields)                                                                                                 \
    X(httpSetField)                                                                                                    \
    X(httpSetLength)                                                                                                   \
    X(httpPost)                                                                                                        \
    X(httpGetStatus)                                                                                                   \
    X(httpGetAuthString)                                                                                               \
    X(httpGetFd)                                                                                                       \
    X(ippWrite)                                                                                                        \
    X(ippSetState)                                                                                                     \
    X(cupsSetServer)                                                                                                   \
    X(cupsAddOption)                                                                                                   \
    X(cupsGetOption)                                                                                                   \
    X(cupsFreeOptions)                                                                                                 \
    X(cupsEncodeOptions2)                                                                                              \
    X(cupsParseOptions)                                                                                                \
    X(ippFirstAttribute)                                                                                               \
    X(ippNextAttribute)                                                                                                \
    X(ippGetName)

// The library's default connection of the calling thread, the one Qt's print
// support asks through. Not among the documented functions, so it is looked for
// alone: without it Qt's questions keep the library's own limits.
using ConnectDefault = http_t* (*)();

struct Cups {
    QLibrary library{QStringLiteral("cups"), 2};
    bool loaded = false;
    QString error;
    ConnectDefault connectDefault = nullptr;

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
        connectDefault = reinterpret_cast<ConnectDefault>(library.resolve("_cupsConnect"));
    }
};

// Loaded once, at the first question to the spooler, and kept: Qt's CUPS support
// holds the same library.
Cups& cups()
{
    static Cups library;
    return library;
}

milliseconds answerWithin()
{
    return timeLimits().answerWithin;
}

// Where the library looks for the spooler: a socket file or this computer's own
// names are the spooler of this computer; any other name is a print server.
Place where(Cups& c)
{
    const QString server = QString::fromUtf8(c.cupsServer());
    Place place;
    if (server.startsWith(QLatin1Char('/'))) {
        place.detail = server;
        return place;
    }
    place.detail = server + QLatin1Char(':') + QString::number(c.ippPort());
    QString host = server;
    // "host:port", but not an IPv6 address, which has colons of its own.
    if (host.count(QLatin1Char(':')) == 1)
        host = host.section(QLatin1Char(':'), 0, 0);
    host.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QString name = host.toLower();
    const QString machine = QSysInfo::machineHostName().toLower();
    const bool here = name == u"localhost" || name == u"localhost.localdomain" || name.startsWith(u"127.") ||
                      name == u"::1" || (!machine.isEmpty() && (name == machine || name.startsWith(machine + u'.')));
    if (!here) {
        place.thisComputer = false;
        place.host = host;
    }
    return place;
}

// Gives up a wait when the connection's time limit has passed, and shuts the
// connection: what the library would still wait for on it (the rest of an answer
// cut short) then ends at once. What was written stays with the spooler.
int giveUp(http_t* http, void*)
{
    ::shutdown(cups().httpGetFd(http), SHUT_RDWR);
    return 0;
}

int asMilliseconds(Clock::duration d)
{
    return int(std::max<qint64>(1, std::chrono::duration_cast<milliseconds>(d).count()));
}

// A connection of its own to the spooler, each wait on it bounded. The library's
// default connection waits for as long as the spooler takes.
class Connection {
public:
    Connection(Cups& c, milliseconds within) : m_cups(c)
    {
        const Clock::time_point start = Clock::now();
        errno = 0;
        m_http = c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1,
                                asMilliseconds(within), nullptr);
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

// The IPP message of an answer, read from memory.
struct Message {
    const QByteArray& bytes;
    qsizetype at = 0;
};

ssize_t fromMessage(void* context, ipp_uchar_t* buffer, size_t wanted)
{
    Message& message = *static_cast<Message*>(context);
    const qsizetype count = std::min(qsizetype(wanted), message.bytes.size() - message.at);
    std::copy_n(message.bytes.constData() + message.at, count, reinterpret_cast<char*>(buffer));
    message.at += count;
    return count;
}

// The answer to the request just written: its status, then the whole message read
// into memory, each wait on it bounded by the connection's limit. (The library's
// own reading of a message that stops half-way waits once more, without it.) Null
// unless the spooler answered OK and whole.
ipp_t* answer(Cups& c, http_t* http, http_status_t& status)
{
    do {
        status = c.httpUpdate(http);
    } while (status == HTTP_STATUS_CONTINUE);
    if (status != HTTP_STATUS_OK) {
        if (status != HTTP_STATUS_ERROR)
            c.httpFlush(http);  // the words of a refusal
        return nullptr;
    }
    QByteArray body;
    char buffer[8192];
    ssize_t read = 0;
    while ((read = c.httpRead2(http, buffer, sizeof buffer)) > 0)
        body.append(buffer, qsizetype(read));
    // Read to its end, the connection waits for the next request.
    if (read < 0 || c.httpGetState(http) != HTTP_STATE_WAITING) {
        status = HTTP_STATUS_ERROR;
        return nullptr;
    }
    Message message{body};
    ipp_t* response = c.ippNew();
    if (c.ippReadIO(&message, fromMessage, 1, nullptr, response) != IPP_STATE_DATA) {
        c.ippDelete(response);
        status = HTTP_STATUS_ERROR;
        return nullptr;
    }
    return response;
}

// Sends `asked` and then `data` on `http`, and reads the answer: null when none
// came within the connection's limit, or the spooler refused the request itself
// (`status` then says so). Unlike the library's own way, the request goes without
// first asking the spooler whether it will read it ("Expect: 100-continue"): that
// question waits a fixed second for a silent spooler, and a spooler that comes
// back after the program let the connection go drops a request it had not said
// yes to, while it reads and takes one sent whole. A spooler that asks who the
// user is, or for an encrypted connection, is answered as the library answers it,
// once. `whole`: everything was written.
ipp_t* exchange(Cups& c, http_t* http, ipp_t* asked, const char* resource, const QByteArray& data = {},
                bool* whole = nullptr, http_status_t* answered = nullptr)
{
    ipp_t* response = nullptr;
    http_status_t status = HTTP_STATUS_ERROR;
    for (int attempt = 0; attempt < 2; ++attempt) {
        c.httpClearFields(http);  // and no "Expect"
        c.httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
        if (const char* authorization = c.httpGetAuthString(http))
            c.httpSetField(http, HTTP_FIELD_AUTHORIZATION, authorization);
        c.httpSetLength(http, c.ippLength(asked) + size_t(data.size()));
        bool written = c.httpPost(http, resource) == 0;
        if (written) {
            c.ippSetState(asked, IPP_STATE_IDLE);
            ipp_state_t state = IPP_STATE_IDLE;
            while ((state = c.ippWrite(http, asked)) != IPP_STATE_DATA && state != IPP_STATE_ERROR) {
            }
            written = state == IPP_STATE_DATA;
        }
        if (written && !data.isEmpty())
            written = c.cupsWriteRequestData(http, data.constData(), size_t(data.size())) == HTTP_STATUS_CONTINUE;
        if (whole)
            *whole = written;
        response = answer(c, http, status);
        const int again = int(answerWithin().count());
        if (response || attempt > 0)
            break;
        if (status == HTTP_STATUS_UNAUTHORIZED) {
            if (c.cupsDoAuthentication(http, "POST", resource) != 0 || c.httpReconnect2(http, again, nullptr) != 0)
                break;
        } else if (status == HTTP_STATUS_UPGRADE_REQUIRED) {
            if (c.httpReconnect2(http, again, nullptr) != 0 || c.httpEncryption(http, HTTP_ENCRYPTION_REQUIRED) != 0)
                break;
        } else {
            break;
        }
    }
    if (answered)
        *answered = status;
    return response;
}

// A small request on `connection`, then deleted; its answer, or null.
ipp_t* ask(Cups& c, Connection& connection, ipp_t* asked)
{
    ipp_t* response = exchange(c, connection.http(), asked, "/");
    c.ippDelete(asked);
    return response;
}

bool failed(ipp_status_t status)
{
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

QString printerUri(Cups& c, const QByteArray& queue)
{
    char uri[HTTP_MAX_URI];
    c.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", c.ippPort(), "/printers/%s",
                       queue.constData());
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

// The spooler's words for the status of `response`.
QString statusText(Cups& c, ipp_t* response)
{
    ipp_attribute_t* message = c.ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
    const char* text = message ? c.ippGetString(message, 0, nullptr) : nullptr;
    return text && *text ? QString::fromUtf8(text) : QString::fromUtf8(c.ippErrorString(c.ippGetStatusCode(response)));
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
const QStringList kProgress = {QStringLiteral("none"),
                               QStringLiteral("job-printing"),
                               QStringLiteral("job-incoming"),
                               QStringLiteral("job-queued"),
                               QStringLiteral("job-transforming"),
                               QStringLiteral("processing-to-stop-point"),
                               QStringLiteral("job-completed-successfully")};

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

// The user's own printers and defaults (lpoptions: the system's file, then the
// user's, each line "Dest" or "Default", a printer with its instance, options),
// as lp reads them. Read here: the library's own reading asks the spooler on
// connections without a time limit.
struct UserDest {
    QString name;  // "queue" or "queue/instance"
    bool isDefault = false;
    std::vector<JobOption> options;
};

std::vector<UserDest> userDests(Cups& c)
{
    std::vector<UserDest> dests;
    QStringList files = {QStringLiteral("/etc/cups/lpoptions")};
    if (const QString home = qEnvironmentVariable("HOME"); !home.isEmpty())
        files << home + QStringLiteral("/.cups/lpoptions");
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            const QString kind = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toLower();
            const QString name = line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty);
            if ((kind != u"dest" && kind != u"default") || name.isEmpty())
                continue;
            if (kind == u"default") {
                for (UserDest& dest : dests)
                    dest.isDefault = false;
            }
            auto found = std::find_if(dests.begin(), dests.end(), [&](const UserDest& d) { return d.name == name; });
            if (found == dests.end())
                found = dests.insert(dests.end(), UserDest{name, false, {}});
            found->isDefault = found->isDefault || kind == u"default";
            cups_option_t* parsed = nullptr;
            const QByteArray rest = line.section(QLatin1Char(' '), 2, -1, QString::SectionSkipEmpty).toUtf8();
            const int count = c.cupsParseOptions(rest.constData(), 0, &parsed);
            for (int i = 0; i < count; ++i) {
                std::erase_if(found->options, [&](const JobOption& o) { return o.name == parsed[i].name; });
                found->options.push_back({parsed[i].name, parsed[i].value});
            }
            c.cupsFreeOptions(count, parsed);
        }
    }
    return dests;
}

// The copies and sides the user keeps for this printer, which lp sends with a job,
// where the job does not say them itself.
void addUserDefaults(Cups& c, const QString& printer, std::vector<JobOption>& options)
{
    const auto has = [&](const QByteArray& name) {
        return std::any_of(options.begin(), options.end(), [&](const JobOption& o) { return o.name == name; });
    };
    for (const UserDest& dest : userDests(c)) {
        // The queue's own line counts for its instances too, the instance's over it.
        if (dest.name != printer && dest.name != QString::fromUtf8(queueOf(printer)))
            continue;
        for (const JobOption& option : dest.options) {
            if ((option.name == "copies" || option.name == "sides") && !has(option.name))
                options.push_back(option);
        }
    }
}

// Takes the page, or says why not. The document goes with the request itself
// (Print-Job): the spooler makes a job only once it has read the whole request,
// so a request cut short leaves nothing behind; one written whole may print even
// when its answer never comes.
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
    bool whole = false;
    http_status_t status = HTTP_STATUS_ERROR;
    ipp_t* response = exchange(c, connection.http(), job, resource.constData(), pdf, &whole, &status);
    c.ippDelete(job);
    // The spooler turned the request down itself (who the user is, or the request's
    // size): its words.
    if (!response && status >= HTTP_STATUS_BAD_REQUEST) {
        report.outcome = JobReport::Outcome::Refused;
        report.reason = QString::fromUtf8(c.httpStatus(status));
        return false;
    }
    if (!response) {
        report.outcome = whole ? JobReport::Outcome::MayPrint : JobReport::Outcome::Unreachable;
        report.where = where(c);
        return false;
    }
    const bool taken = !failed(ipp_status_t(c.ippGetStatusCode(response)));
    if (taken) {
        report.job = integer(c, response, "job-id");
    } else {
        report.outcome = JobReport::Outcome::Refused;
        report.reason = statusText(c, response);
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
                                                "job-printer-state-message", "job-hold-until"};
    c.ippAddStrings(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(jobAttributes),
                    nullptr, jobAttributes);
    ipp_t* response = ask(c, connection, asked);
    if (!response)
        return false;
    report.jobState = JobState(integer(c, response, "job-state"));
    report.jobMessage = text(c, response, "job-state-message");
    // What the printer's filters and backend last said while printing this job:
    // the reason a job was stopped, which the job's own message leaves out.
    if (const QString printerSaid = text(c, response, "job-printer-state-message");
        report.jobMessage.isEmpty() || (report.jobState == JobState::Stopped && !printerSaid.isEmpty()))
        report.jobMessage = printerSaid;
    report.jobReasons = keywords(c, response, "job-state-reasons");
    report.heldUntil = report.jobState == JobState::Held ? text(c, response, "job-hold-until") : QString();
    c.ippDelete(response);

    asked = request(c, IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    static const char* const printerAttributes[] = {"printer-state", "printer-state-reasons", "printer-state-message"};
    c.ippAddStrings(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(printerAttributes),
                    nullptr, printerAttributes);
    response = ask(c, connection, asked);
    if (!response)
        return false;
    report.printerState = PrinterState(integer(c, response, "printer-state"));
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

// Where the job stands, or nothing when it may still change by itself.
bool settled(JobReport& report)
{
    switch (report.jobState) {
    case JobState::Completed:
        report.outcome = report.jobReasons.contains(QLatin1String("job-completed-with-errors"))
                             ? JobReport::Outcome::Failed
                             : JobReport::Outcome::Printed;
        return true;
    case JobState::Canceled:
    case JobState::Aborted:
    // Stopped by the spooler while printing (a device it cannot open, a filter
    // that failed): it goes no further unless someone starts it again.
    case JobState::Stopped:
        report.outcome = JobReport::Outcome::Failed;
        return true;
    case JobState::Held:
        report.outcome = JobReport::Outcome::Waiting;
        return true;
    default:
        // A stopped queue keeps its jobs pending until someone starts it again.
        if (report.printerState == PrinterState::Stopped) {
            report.outcome = JobReport::Outcome::Waiting;
            return true;
        }
        report.outcome = JobReport::Outcome::Printing;
        return false;
    }
}

// Qt's print support asks the spooler on the library's default connection of the
// thread it runs on, with waits of its own that last as long as the spooler takes.
// While withinTimeLimit runs, that connection waits a tenth of a second at a time
// and calls waitedOn between: the wait goes on while the silence is shorter than
// the limit, and once it gave up every later wait gives up at once.
//
// The library also makes connections of its own for some of Qt's questions (each
// printer's description is fetched on a new one), with no limit at all, and each
// further request of Qt's waits a fixed second for the spooler to say it will read
// it. The spooler of this computer is therefore reached through a relay of the
// program's own while Qt asks: a socket in a private folder that passes every byte
// on both ways, and that ends every connection through it, and takes no more, once
// a request or its answer stood still for the limit or the default connection
// gave up (spooler_relay.h). Whatever Qt then waits for ends at once. A request that asks
// to be told to go on is told so by the relay when the spooler has not said it at
// once (the library would wait that second without a word, and the window with
// it); the spooler's own word, when it comes, is passed on as well. A print server
// elsewhere is reached directly: there only the default connection is bounded.
constexpr milliseconds kTick{100};
struct QtWaits {
    bool bounded = false;    // withinTimeLimit is running on this thread
    bool gaveUp = false;     // a wait gave up: the spooler fell silent
    bool inSilence = false;  // a wait is going on
    Clock::time_point silentSince;
    Clock::time_point lastTick;
    std::function<void()> meanwhile;
    Relay* relay = nullptr;  // the spooler of this computer, reached through it
};
thread_local QtWaits t_qtWaits;

int waitedOn(http_t*, void*)
{
    QtWaits& waits = t_qtWaits;
    const Clock::time_point now = Clock::now();
    // A tick long after the last one ends a wait that got its answer: a new silence.
    if (!waits.inSilence || now - waits.lastTick > 3 * kTick) {
        waits.inSilence = true;
        waits.silentSince = now - kTick;
    }
    // The library has waited a second for the spooler to take each request already.
    if (waits.gaveUp || now - waits.silentSince >= answerWithin() || (waits.relay && waits.relay->cut())) {
        if (waits.relay)
            waits.relay->cutOff();
        waits.gaveUp = true;
        return 0;
    }
    if (waits.meanwhile)
        waits.meanwhile();
    waits.lastTick = Clock::now();
    return 1;
}

// The smallest question there is, on `connection`: which queue is the default.
bool answersOn(Cups& c, Connection& connection)
{
    ipp_t* asked = c.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    static const char* const attributes[] = {"printer-name"};
    c.ippAddStrings(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, attributes);
    ipp_t* response = ask(c, connection, asked);
    c.ippDelete(response);
    return response != nullptr;
}

}  // namespace

bool available()
{
    return true;
}

Presence probe()
{
    Cups& c = cups();
    if (!c.loaded)
        return {Presence::Reach::Absent, {true, {}, c.error}};
    Presence presence{Presence::Reach::Answers, where(c)};
    Connection connection(c, answerWithin());
    if (!connection.http()) {
        presence.reach = connection.reach();
        return presence;
    }
    if (!answersOn(c, connection))
        presence.reach = Presence::Reach::Silent;
    return presence;
}

Queues queues()
{
    Queues found;
    Cups& c = cups();
    if (!c.loaded) {
        found.presence = {Presence::Reach::Absent, {true, {}, c.error}};
        return found;
    }
    found.presence.where = where(c);
    Connection connection(c, answerWithin());
    if (!connection.http()) {
        found.presence.reach = connection.reach();
        return found;
    }
    // As lp and Qt see them: the spooler's queues, with the user's own instances
    // and default printer (lpoptions) over them.
    ipp_t* asked = c.ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const attributes[] = {"printer-name"};
    c.ippAddStrings(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, attributes);
    ipp_t* response = ask(c, connection, asked);
    if (!response) {
        found.presence.reach = Presence::Reach::Silent;
        return found;
    }
    for (ipp_attribute_t* a = c.ippFirstAttribute(response); a; a = c.ippNextAttribute(response)) {
        if (const char* name = c.ippGetName(a); name && qstrcmp(name, "printer-name") == 0)
            found.names << QString::fromUtf8(c.ippGetString(a, 0, nullptr));
    }
    c.ippDelete(response);
    asked = c.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    c.ippAddStrings(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, attributes);
    response = ask(c, connection, asked);
    if (!response) {
        found.presence.reach = Presence::Reach::Silent;
        return found;
    }
    if (!failed(ipp_status_t(c.ippGetStatusCode(response))))
        found.defaultName = text(c, response, "printer-name");
    c.ippDelete(response);
    for (const UserDest& dest : userDests(c)) {
        const QString queue = dest.name.section(QLatin1Char('/'), 0, 0);
        if (!found.names.contains(queue))
            continue;
        if (!found.names.contains(dest.name))
            found.names << dest.name;
        if (dest.isDefault)
            found.defaultName = dest.name;
    }
    return found;
}

bool withinTimeLimit(const std::function<void()>& work, const std::function<void()>& meanwhile)
{
    Cups& c = cups();
    QtWaits& waits = t_qtWaits;
    if (!c.loaded || !c.connectDefault || waits.bounded) {
        work();
        return !waits.gaveUp;
    }
    waits = {};
    waits.bounded = true;
    waits.meanwhile = meanwhile;
    const QByteArray server = c.cupsServer();
    std::optional<Relay> relay;
    if (server.startsWith('/')) {
        relay.emplace(server, answerWithin());
        if (!relay->path().isEmpty())
            waits.relay = &*relay;
    }
    // The default connection, made now through the relay (a new one whatever the
    // library had); kept by the library for Qt's requests, and made again (without
    // these limits, but through the relay) only when the spooler closes it.
    if (waits.relay)
        c.cupsSetServer(waits.relay->path().constData());
    if (http_t* http = c.connectDefault())
        c.httpSetTimeout(http, double(kTick.count()) / 1000, waitedOn, nullptr);
    work();
    const bool answered = !waits.gaveUp && !(waits.relay && waits.relay->cut());
    // Back to the spooler's own name; the connection made through the relay goes.
    if (waits.relay)
        c.cupsSetServer(server.constData());
    waits = {};
    return answered;
}

Papers papersOf(const QString& printer)
{
    Papers papers;
    Cups& c = cups();
    if (!c.loaded)
        return papers;
    papers.where = where(c);
    Connection connection(c, answerWithin());
    if (!connection.http()) {
        papers.answered = connection.reach() != Presence::Reach::Silent;
        return papers;
    }
    ipp_t* asked = request(c, IPP_OP_GET_PRINTER_ATTRIBUTES, queueOf(printer));
    static const char* const attributes[] = {"media-size-supported", "media-col-default"};
    c.ippAddStrings(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, attributes);
    ipp_t* response = ask(c, connection, asked);
    papers.answered = response != nullptr;
    ipp_attribute_t* sizes =
        response ? c.ippFindAttribute(response, "media-size-supported", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    if (sizes) {
        papers.known = true;
        for (int i = 0; i < c.ippGetCount(sizes); ++i)
            papers.a4 = papers.a4 || a4::isA4(mediaSize(c, c.ippGetCollection(sizes, i)));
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
                   const std::vector<JobOption>& options)
{
    JobReport report;
    Cups& c = cups();
    if (!c.loaded) {
        report.outcome = JobReport::Outcome::Unreachable;
        report.where.detail = c.error;
        return report;
    }
    Connection connection(c, answerWithin());
    if (!connection.http()) {
        report.outcome = JobReport::Outcome::Unreachable;
        report.where = where(c);
        return report;
    }
    // Answered on this connection first: the spooler then has taken the connection
    // itself, and reads what follows on it even if it freezes meanwhile. A
    // connection it has not taken (its queue of calls takes them while it is
    // frozen) would be dropped with the page.
    if (!answersOn(c, connection)) {
        report.outcome = JobReport::Outcome::Unreachable;
        report.where = where(c);
        return report;
    }
    std::vector<JobOption> sent = options;
    addUserDefaults(c, printer, sent);
    const QByteArray queue = queueOf(printer);
    if (!send(c, connection, queue, title, pdf, sent, report))
        return report;

    // The spooler has the job; how it ends is known only later. Looked at often at
    // first, when a small page usually ends, then less.
    const Clock::time_point until = Clock::now() + timeLimits().followFor;
    auto pause = milliseconds(10);
    while (true) {
        if (!look(c, connection, queue, report)) {
            // It took the page and then fell silent: the job is there, its end unknown.
            report.outcome = JobReport::Outcome::MayPrint;
            report.where = where(c);
            return report;
        }
        if (settled(report))
            return report;
        if (Clock::now() >= until) {
            report.outcome = afterFollowing(report);
            return report;
        }
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        pause = std::min(pause * 2, milliseconds(200));
    }
}

}  // namespace printing::spooler
