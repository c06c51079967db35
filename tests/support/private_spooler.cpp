/*
 * Runs a cupsd of its own out of a temporary folder, so that printing can be tested against queues
 * that print to files, fail, run out of paper or wait at a gate. start() writes the configuration,
 * a PPD for each queue and small shell filters, launches the server, points the CUPS library at
 * its socket through CUPS_SERVER and polls until it answers. Jobs are then read over IPP and
 * requests from the access log, which a watcher thread can follow to stop the server at a chosen
 * moment. stop() undoes the redirection, and the folder outlives it.
 */
#include "private_spooler.h"
#include "run_program.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#include <cups/cups.h>

#ifdef Q_OS_UNIX
#include <csignal>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so a 10 mm margin becomes 28.35 points.
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kA4Width = 595.28;  // points
constexpr double kA4Height = 841.89;

// The spooler's programs live in sbin, which an ordinary user's PATH may lack.
QString program(const QString& name)
{
    // Given a list of folders, findExecutable looks in those alone, so PATH needs the second call.
    // The result is empty when neither has the program, which start() relies on to report a
    // missing cupsd.
    const QString found = QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(name) : found;
}

constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;

// A queue that takes PDF and hands it to `filter`: straight, or after pdftopdf
// when the filter takes what pdftopdf makes (application/vnd.cups-pdf). Its
// papers' printable areas leave the queue's margins free.
QByteArray ppd(const PrivateSpooler::Queue& queue, const QString& filter)
{
    using Paper = PrivateSpooler::Queue::Paper;
    struct Size {
        const char* name;
        double width;
        double height;
    };
    std::vector<Size> sizes;
    // The two tests overlap on purpose: a paper setting that is neither LetterOnly nor A4 passes
    // both, and the queue offers both sizes with Letter as its default.
    if (queue.paper != Paper::LetterOnly)
        sizes.push_back({"A4", kA4Width, kA4Height});
    if (queue.paper != Paper::A4)
        sizes.push_back({"Letter", kLetterWidth, kLetterHeight});
    const QMarginsF& m = queue.margins;
    QString pageSize, pageRegion, areas, dimensions;
    for (const Size& size : sizes) {
        const QString key = QString::fromLatin1(size.name);
        const QString points = QStringLiteral("%1 %2").arg(size.width, 0, 'f', 2).arg(size.height, 0, 'f', 2);
        const QString code = QStringLiteral("%1/%1: \"<</PageSize[%2]>>setpagedevice\"\n").arg(key, points);
        pageSize += QStringLiteral("*PageSize ") + code;
        pageRegion += QStringLiteral("*PageRegion ") + code;
        // The four numbers are left, bottom, right and top, measured from the lower left corner,
        // so the right and top margins are subtracted from the paper's size. With 10 mm all round,
        // A4 gives "28.35 28.35 566.93 813.54".
        areas += QStringLiteral("*ImageableArea %1/%1: \"%2 %3 %4 %5\"\n")
                     .arg(key)
                     .arg(m.left() * kPointsPerMm, 0, 'f', 2)
                     .arg(m.bottom() * kPointsPerMm, 0, 'f', 2)
                     .arg(size.width - m.right() * kPointsPerMm, 0, 'f', 2)
                     .arg(size.height - m.top() * kPointsPerMm, 0, 'f', 2);
        dimensions += QStringLiteral("*PaperDimension %1/%1: \"%2\"\n").arg(key, points);
    }
    const QString defaultPaper = queue.paper == Paper::A4 ? QStringLiteral("A4") : QStringLiteral("Letter");
    // The cupsFilter line names the type the filter accepts. Asking for the vnd type makes the
    // spooler put pdftopdf in front; asking for plain PDF lets the document through as it was
    // sent.
    const QString input =
        queue.pdftopdf ? QStringLiteral("application/vnd.cups-pdf") : QStringLiteral("application/pdf");
    QString text = QStringLiteral(R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TESSOL.PPD"
*Manufacturer: "Tessolario"
*Product: "(Tessolario)"
*ModelName: "Tessolario %1"
*ShortNickName: "Tessolario %1"
*NickName: "Tessolario %1"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.2
*cupsFilter: "%2 0 %3"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: %4
%5*CloseUI: *PageSize
*OpenUI *PageRegion/Page Region: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: %4
%6*CloseUI: *PageRegion
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*DefaultImageableArea: %4
%7*DefaultPaperDimension: %4
%8)ppd");
    // All eight values go in with one arg() call, which replaces the markers in a single pass.
    // Chained calls would also replace a %1 that happened to stand inside a value, such as a
    // queue's name or the filter's path.
    return text.arg(queue.name, input, filter, defaultPaper, pageSize, pageRegion, areas, dimensions).toUtf8();
}

}  // namespace

// Only keeps the queues; no folder or process exists until start(), and the methods that use m_dir
// without testing it must not be called before then.
PrivateSpooler::PrivateSpooler(std::vector<Queue> queues) : m_queues(std::move(queues)) {}

// Besides ending the server, this joins the watcher thread, which uses this object and whose
// std::thread must not be destroyed while joinable.
PrivateSpooler::~PrivateSpooler()
{
    stop();
}

// Empty before start() has made the folder. The path must agree with the Listen line in
// cupsd.conf.
QString PrivateSpooler::socket() const
{
    return m_dir ? m_dir->filePath(QStringLiteral("cups.sock")) : QString();
}

QString PrivateSpooler::output(const QString& queue) const
{
    return m_dir->filePath(QStringLiteral("out/") + queue + QStringLiteral(".pdf"));
}

QString PrivateSpooler::errorLog() const
{
    QFile file(m_dir->filePath(QStringLiteral("log/error_log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Failures are appended to m_error and not returned, so start() can write all its files and look
// once at the end. The name is relative to the temporary folder, and its subfolder must already
// exist.
void PrivateSpooler::write(const QString& name, const QByteArray& bytes, bool executable)
{
    QFile file(m_dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        m_error += QStringLiteral("cannot write ") + file.fileName() + QLatin1Char('\n');
    file.close();
    // Run by the spooler's own user when it runs as root: readable, and writable by
    // the owner alone, or the spooler will not run it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther |
                        (executable ? QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
                                    : QFileDevice::Permissions()));
}

// The order matters: folder, files, process, environment, and only then the polling, since
// answers() goes through the CUPS library's default server. On failure the reason is left in
// m_error.
bool PrivateSpooler::start()
{
    m_error.clear();
    const QString cupsd = program(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) {
        m_error = QStringLiteral("cupsd is not installed (scripts/install-deps installs it)");
        return false;
    }
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tessolario-spooler-XXXXXX"));
    if (!m_dir->isValid()) {
        m_error = m_dir->errorString();
        return false;
    }
    // As root the spooler runs its filters as its own user, who must reach them.
    QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);
    QDir root(m_dir->path());
    for (const char* folder : {"etc/ppd", "spool/tmp", "cache", "state", "log", "out"})
        root.mkpath(QString::fromUtf8(folder));
    const QString dir = m_dir->path();

    // Two log settings carry requests() and freezeAfter(): AccessLogLevel all records every
    // request, not just those that change something, and MaxLogSize 0 turns rotation off, so line
    // positions counted earlier stay valid. The policy lets anyone do anything, so no test needs
    // to log in.
    write(QStringLiteral("etc/cupsd.conf"), QStringLiteral(R"(Listen %1/cups.sock
Browsing Off
BrowseLocalProtocols none
WebInterface No
LogLevel info
AccessLogLevel all
MaxLogSize 0
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
)")
                                                .arg(dir)
                                                .toUtf8());
    // FileDevice Yes is what allows the file: device URIs of the queues below; CUPS refuses them
    // by default. The other paths keep the server's state inside the temporary folder.
    write(QStringLiteral("etc/cups-files.conf"), QStringLiteral(R"(FileDevice Yes
ServerRoot %1/etc
RequestRoot %1/spool
TempDir %1/spool/tmp
CacheDir %1/cache
StateDir %1/state
ErrorLog %1/log/error_log
AccessLog %1/log/access_log
PageLog %1/log/page_log
Printcap %1/printcap
Sandboxing Relaxed
)")
                                                     .arg(dir)
                                                     .toUtf8());
    // The queue's file gets the document as the filter before it left it (the
    // program's own, or pdftopdf's), once, whatever the copies.
    write(QStringLiteral("pass-pdf"), "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; fi\nexec cat\n", true);
    // Ends without reading the document. The spooler reads a filter's stderr for lines with
    // prefixes such as ERROR: and STATE:, and the exit status 1 marks the filter as failed.
    write(QStringLiteral("fail-pdf"), "#!/bin/sh\necho 'ERROR: the test printer is broken' >&2\nexit 1\n", true);
    // Waits for the gate, a minute at most, then passes the document on.
    write(
        QStringLiteral("gate-pdf"),
        QStringLiteral("#!/bin/sh\ni=0\nwhile [ ! -e '%1/gate' ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done\n"
                       "if [ -n \"$6\" ]; then exec cat \"$6\"; fi\nexec cat\n")
            .arg(dir)
            .toUtf8(),
        true);
    // The same, its printer saying it is out of paper until the gate opens.
    write(QStringLiteral("paper-out-pdf"),
          QStringLiteral("#!/bin/sh\necho 'STATE: +media-empty-error' >&2\necho 'INFO: Out of paper' >&2\n"
                         "i=0\nwhile [ ! -e '%1/gate' ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done\n"
                         "echo 'STATE: -media-empty-error' >&2\n"
                         "if [ -n \"$6\" ]; then exec cat \"$6\"; fi\nexec cat\n")
              .arg(dir)
              .toUtf8(),
          true);
    QByteArray printers;
    for (const Queue& queue : m_queues) {
        // The first flag that is set wins: a queue that is both failing and gated fails at once
        // and does not wait for the gate.
        const QString filter = dir + (queue.failingFilter ? QStringLiteral("/fail-pdf")
                                      : queue.paperOut    ? QStringLiteral("/paper-out-pdf")
                                      : queue.gated       ? QStringLiteral("/gate-pdf")
                                                          : QStringLiteral("/pass-pdf"));
        // cupsd looks for a queue's PPD in the ppd folder under ServerRoot, by the queue's name,
        // so the file name must match the Printer entry.
        write(QStringLiteral("etc/ppd/") + queue.name + QStringLiteral(".ppd"), ppd(queue, filter));
        // A file in a folder that does not exist cannot be opened, not even by root.
        const QString device = !queue.device.isEmpty() ? queue.device
                               : queue.unwritable      ? QStringLiteral("file://") + dir + QStringLiteral("/missing/") +
                                                        queue.name + QStringLiteral(".pdf")
                                                  : QStringLiteral("file://") + output(queue.name);
        // Each default is copied as it stands after "Option ", so it must already hold the
        // option's name and value as printers.conf writes them.
        QString options;
        for (const QString& option : queue.defaults)
            options += QStringLiteral("Option ") + option + QLatin1Char('\n');
        printers += QStringLiteral("<Printer %1>\nInfo %1\nDeviceURI %2\nState Idle\nAccepting Yes\n%3</Printer>\n")
                        .arg(queue.name, device, options)
                        .toUtf8();
    }
    write(QStringLiteral("etc/printers.conf"), printers);
    // Any file that could not be written has left its message here, and the server is not launched
    // on an incomplete configuration.
    if (!m_error.isEmpty())
        return false;

    // With -f the server stays in the foreground, so the process QProcess knows is the spooler
    // itself and the signals of freeze(), thaw() and halt() reach it.
    m_cupsd.setProgram(cupsd);
    m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), dir + QStringLiteral("/etc/cupsd.conf"),
                          QStringLiteral("-s"), dir + QStringLiteral("/etc/cups-files.conf")});
    m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // A test that dies takes its spooler with it.
    m_cupsd.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    m_cupsd.start();
    // This only says that the program was launched; whether it listens yet is found out by the
    // loop below.
    if (!m_cupsd.waitForStarted(5000)) {
        m_error = m_cupsd.errorString();
        return false;
    }

    // From here on the program's spooler library, in this process and in the
    // commands it starts, talks to this spooler alone.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    // An unset variable and an empty one read alike here, which is why m_hadServer is kept beside
    // the value for stop() to restore the right one.
    m_previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket().toUtf8());
    // The variable reaches commands started later; this call changes the library's setting in this
    // process. A server name that begins with a slash is taken as a domain socket.
    cupsSetServer(socket().toUtf8().constData());

    const QDeadlineTimer deadline(10000);
    while (!answers()) {
        // Waiting for its end is the pause between two looks.
        if (deadline.hasExpired() || m_cupsd.waitForFinished(2)) {
            m_error = QStringLiteral("the spooler did not come up:\n") + errorLog();
            stop();
            return false;
        }
    }
    return true;
}

// True once the server answers a real request with a success status. The socket file is looked for
// first, so no request is tried before it exists. cupsDoRequest frees the request, while the
// response is freed here.
bool PrivateSpooler::answers()
{
    if (!QFile::exists(socket()))
        return false;
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
    const bool ok = response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    ippDelete(response);
    return ok;
}

// Ends the server but leaves CUPS_SERVER pointing at its socket, so programs under test meet a
// spooler that has gone. It gets five seconds to end by itself before it is killed.
void PrivateSpooler::halt()
{
    // The watcher goes first: if it were still running, it could freeze the server again after the
    // thaw.
    stopWatching();
    thaw();  // a frozen spooler would never see the signal to end
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
}

// SIGSTOP holds the process without closing its socket, so clients wait for an answer and are not
// refused. Filters already running are processes of their own and carry on.
void PrivateSpooler::freeze()
{
#ifdef Q_OS_UNIX
    // The state is tested because processId() is 0 when nothing runs, and kill() with 0 would
    // signal the test's whole process group.
    if (m_cupsd.state() == QProcess::Running)
        ::kill(pid_t(m_cupsd.processId()), SIGSTOP);
#endif
}

// Also calls off a freeze that is still pending. SIGCONT does nothing to a server that is not
// stopped, and frozenAt() keeps its last value.
void PrivateSpooler::thaw()
{
    stopWatching();
#ifdef Q_OS_UNIX
    if (m_cupsd.state() == QProcess::Running)
        ::kill(pid_t(m_cupsd.processId()), SIGCONT);
#endif
}

// May be called repeatedly, or without a start(). The folder is kept, so output files and logs can
// still be read afterwards.
void PrivateSpooler::stop()
{
    halt();
    // The environment is restored only while it still names this spooler, so a value set by
    // someone else since is left alone. m_dir is tested too because, before start(), socket() is
    // empty and equals an unset variable.
    if (qEnvironmentVariable("CUPS_SERVER") == socket() && m_dir) {
        if (m_hadServer)
            qputenv("CUPS_SERVER", m_previousServer);
        else
            qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);  // read again from the environment at the next request
    }
}

// The gate is just a file whose existence the waiting filters check every 0.02 seconds. It stays
// open for later jobs as well until closeGate() removes it.
void PrivateSpooler::openGate()
{
    QFile gate(m_dir->filePath(QStringLiteral("gate")));
    if (!gate.open(QIODevice::WriteOnly))
        m_error = QStringLiteral("cannot open the gate: ") + gate.errorString();
}

void PrivateSpooler::closeGate()
{
    QFile::remove(m_dir->filePath(QStringLiteral("gate")));
}

// The -h option goes before the command's own arguments and names this socket, so the command must
// be one that takes it there. It has ten seconds; on failure its output and error text end up in
// m_error.
bool PrivateSpooler::run(const QString& command, const QStringList& arguments)
{
    const test_support::Ran ran =
        test_support::run(program(command), QStringList{QStringLiteral("-h"), socket()} + arguments, {.seconds = 10});
    if (!ran.succeeded()) {
        m_error =
            command + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") + ran.out + ran.err;
        return false;
    }
    return true;
}

std::vector<PrivateSpooler::Job> PrivateSpooler::jobs(const QString& queue)
{
    std::vector<Job> found;
    // The host and port merely complete the URI; the request travels over the default connection,
    // which start() set to the socket. The coding flag escapes characters in the queue's name that
    // a URI cannot hold.
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    // Without "all" the server lists only jobs not yet completed, and waitUntilCompleted() would
    // miss the very state it waits for.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    static const char* const wanted[] = {"job-id", "job-state", "copies", "job-state-reasons", "sides"};
    // The 5 is the length of wanted and must change with it.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 5, nullptr, wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // Each job is a group of attributes, in no fixed order; a nameless one ends it.
    bool inJob = false;
    // With no response there is no first attribute, so the loop is skipped and the list comes back
    // empty.
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response)) {
        const char* name = ippGetName(attribute);
        if (!name || ippGetGroupTag(attribute) != IPP_TAG_JOB) {
            inJob = false;
            continue;
        }
        // The first attribute after a separator opens a new job. The queue comes from the
        // argument, and fields the server does not report keep the values given here.
        if (!inJob)
            found.push_back({0, queue, 0, 1, {}, {}});
        inJob = true;
        const QByteArray key(name);
        if (key == "job-id")
            found.back().id = ippGetInteger(attribute, 0);
        else if (key == "job-state")
            found.back().state = ippGetInteger(attribute, 0);
        else if (key == "copies")
            found.back().copies = ippGetInteger(attribute, 0);
        else if (key == "sides")
            found.back().sides = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
        else if (key == "job-state-reasons")
            for (int i = 0; i < ippGetCount(attribute); ++i)
                found.back().reasons << QString::fromUtf8(ippGetString(attribute, i, nullptr));
    }
    ippDelete(response);
    std::sort(found.begin(), found.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return found;
}

// Only the completed state counts. A job that is aborted or cancelled, or an id the queue does not
// have, uses up the ten seconds and gives false.
bool PrivateSpooler::waitUntilCompleted(const QString& queue, int id)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        for (const Job& job : jobs(queue)) {
            if (job.id == id && job.state == IPP_JSTATE_COMPLETED)
                return true;
        }
        QThread::msleep(2);
    }
    return false;
}

// Reads the whole log anew at each call, oldest request first. Dropping empty parts keeps the
// final newline from counting as a line, so the size is the number of requests; jobs() adds to it
// too.
QStringList PrivateSpooler::requests() const
{
    QFile file(m_dir->filePath(QStringLiteral("log/access_log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns at once and freezes the server later, when the texts have turned up in new log lines in
// the given order. An empty list freezes it before returning. The old watcher is joined first, so
// it can neither set m_frozenAt after the reset nor still be joinable when m_watcher is assigned.
void PrivateSpooler::freezeAfter(const QStringList& inOrder)
{
    stopWatching();
    m_frozenAt = 0;
    const auto frozen = [this] {
        freeze();
        m_frozenAt = std::chrono::steady_clock::now().time_since_epoch().count();
    };
    if (inOrder.isEmpty()) {
        frozen();
        return;
    }
    // Counted before the thread starts, so a request made right after this method returns is
    // already seen as new.
    const qsizetype before = requests().size();
    m_watching = true;
    // The list, the count and the helper are captured by copy because this method returns while
    // the thread runs. After 30 seconds without a match the thread gives up, nothing is frozen and
    // frozenAt() stays empty.
    m_watcher = std::thread([this, frozen, inOrder, before] {
        const QDeadlineTimer deadline(30000);
        while (m_watching && !deadline.hasExpired()) {
            // Each pass matches afresh from the first new line, and a line serves one text at
            // most. For the texts A, B and the lines A, C, B, next goes 1, 1, 2 and the server is
            // frozen; for B, A it stops at 1.
            qsizetype next = 0;
            for (const QString& line : requests().mid(before)) {
                if (next < inOrder.size() && line.contains(inOrder[next]))
                    ++next;
            }
            if (next == inOrder.size()) {
                frozen();
                return;
            }
            QThread::usleep(500);
        }
    });
}

// The watcher stores the clock's tick count in an atomic, where 0 stands for not frozen. The time
// is taken just after the signal is sent.
std::optional<std::chrono::steady_clock::time_point> PrivateSpooler::frozenAt() const
{
    const auto at = m_frozenAt.load();
    if (at == 0)
        return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(at));
}

// Clearing the flag ends the loop at its next check, and the join waits for that, so the watcher
// does nothing more afterwards. It may have frozen the server just before, which is why thaw()
// calls this first and then sends SIGCONT. A thread that has finished by itself still needs the
// join.
void PrivateSpooler::stopWatching()
{
    m_watching = false;
    if (m_watcher.joinable())
        m_watcher.join();
}
