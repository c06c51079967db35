/*
 * Runs an X server, a D-Bus session bus and an accessibility bus for one test, and reads a
 * program's accessible objects over the last of these. start() brings them up in that order, since
 * each later server is given the address of the earlier ones, and leaves the reason in
 * m_unavailable when it fails. environment() then gives a program what it needs to join this
 * desktop, xdotool() acts on its display, and the query methods go through call() on the
 * accessibility connection, so they need a start() that succeeded. Focus events arrive through the
 * Qt event loop, which focused() runs while it waits.
 */
#include "private_desktop.h"
#include "private_bus.h"
#include "run_program.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kRegistry = u"org.a11y.atspi.Registry"_s;
const QString kAccessible = u"org.a11y.atspi.Accessible"_s;

// The fixed folders are searched first and PATH after them, so a program present in both is taken
// from the fixed folder. Empty when neither has it.
QString findProgram(const QString& name)
{
    // at-spi-bus-launcher lives outside PATH, where each distribution puts it.
    const QString found = QStandardPaths::findExecutable(
        name, {u"/usr/libexec"_s, u"/usr/lib/at-spi2-core"_s, u"/usr/libexec/at-spi2"_s, u"/usr/lib/at-spi2"_s});
    return found.isEmpty() ? QStandardPaths::findExecutable(name) : found;
}

// The first line a starting server writes on its standard output (Xvfb its display
// number, dbus-daemon its address); empty when it ends or says nothing in time.
QString firstLine(QProcess& process, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    QByteArray got;
    // The line may come in pieces, so reading goes on until a newline is there, in waits of 50 ms
    // that let the loop notice a server that has ended.
    while (!got.contains('\n') && !deadline.hasExpired()) {
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(50);
        got += process.readAllStandardOutput();
    }
    // An unfinished line counts as nothing: without a newline indexOf() gives -1, and left(-1) of
    // a byte array is empty.
    return QString::fromUtf8(got.left(got.indexOf('\n'))).trimmed();
}

// Polls `done` until it holds or the time is up. It is asked before the clock is looked at, so it
// runs at least once, and a slow `done` can stretch the wait past `timeoutMs`.
template <typename Done>
bool waitUntil(Done done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Signals from D-Bus reach their slots here; with a sleep alone, a condition that depends
        // on stateChanged() would not come true.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// A connection of the tests' own, named `name`, to the `bus` bus at `address`; kept
// when it fails too, so that its name is given up at the end. `unavailable` says why.
std::unique_ptr<QDBusConnection> connectTo(const QString& bus, const QString& address, const QString& name,
                                           QString& unavailable)
{
    auto connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, name));
    if (!connection->isConnected())
        unavailable = u"cannot reach the "_s + bus + u" bus: "_s + connection->lastError().message();
    return connection;
}

// An array of (bus, path), read from where `argument` stands.
std::vector<AtspiObject> objectList(const QDBusArgument& argument)
{
    // Reading moves the argument's own position, so afterwards it stands just past the array and
    // the caller can go on with what follows, as labels() does.
    std::vector<AtspiObject> objects;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString bus;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> bus >> path;
        argument.endStructure();
        objects.push_back({bus, path.path()});
    }
    argument.endArray();
    return objects;
}

}  // namespace

PrivateDesktop::PrivateDesktop() = default;

PrivateDesktop::~PrivateDesktop()
{
    stopAll();
}

// Starts one server with exactly `environment`, its error output going to a log named after the
// program in m_dir, which must exist by now. ended() relies on that naming when it opens Xvfb.log.
bool PrivateDesktop::startProcess(QProcess& process, const QString& program, const QStringList& arguments,
                                  const QProcessEnvironment& environment)
{
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardErrorFile(m_dir->filePath(QFileInfo(program).fileName() + u".log"_s));
    // Each in a process group of its own, which ends with it and with the test:
    // what it starts (the accessibility bus, the registry) goes with it.
    process.setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    process.start();
    // This tells that the program was launched, not that it is ready to serve; start() waits for
    // each server's readiness in a way of its own.
    if (!process.waitForStarted(5000)) {
        m_unavailable = program + u": "_s + process.errorString();
        return false;
    }
    return true;
}

// Each step returns at the first failure and leaves running what was already started; stopAll(),
// which the destructor calls, ends it.
bool PrivateDesktop::start()
{
    const QString xvfb = findProgram(u"Xvfb"_s);
    const QString daemon = findProgram(u"dbus-daemon"_s);
    const QString launcher = findProgram(u"at-spi-bus-launcher"_s);
    const QString xdo = findProgram(u"xdotool"_s);
    const std::pair<QString, const char*> needed[] = {
        {xvfb, "Xvfb"}, {daemon, "dbus-daemon"}, {launcher, "at-spi-bus-launcher"}, {xdo, "xdotool"}};
    for (const auto& [path, name] : needed) {
        if (path.isEmpty()) {
            m_unavailable = QString::fromLatin1(name) + u" is not installed (scripts/install-deps installs it)"_s;
            return false;
        }
    }
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/tessolario-desktop-XXXXXX"_s);
    if (!m_dir->isValid()) {
        m_unavailable = m_dir->errorString();
        return false;
    }
    QDir(m_dir->path()).mkpath(u"run"_s);
    // The runtime folder is closed to other users, as the XDG base directory specification
    // requires of XDG_RUNTIME_DIR.
    QFile::setPermissions(m_dir->filePath(u"run"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(m_dir->path()).mkpath(u"home"_s);

    // Built up from nothing instead of copied from the test's environment, so that the user's own
    // DISPLAY and bus addresses do not reach the servers.
    QProcessEnvironment base;
    base.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
    base.insert(u"HOME"_s, m_dir->filePath(u"home"_s));
    base.insert(u"XDG_RUNTIME_DIR"_s, m_dir->filePath(u"run"_s));
    base.insert(u"LC_ALL"_s, u"C.UTF-8"_s);

    // An X server on a display nobody uses: it takes the display's lock file first
    // and ends at once when another server holds it, so a taken number is found
    // out before anything else of the display is touched. (With -displayfd two
    // servers starting at once can take one display's sockets from each other.)
    const int first = 100 + int(::getpid() % 400);
    // Starting from the process number keeps tests that run side by side mostly apart. Process
    // 1234 gives 1234 % 400 = 34, so it tries displays 134 to 333.
    for (int number = first; number < first + 200 && m_display.isEmpty(); ++number) {
        if (QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(number)))
            continue;
        const QString display = u":"_s + QString::number(number);
        if (!startProcess(m_xvfb, xvfb,
                          // -noreset: the server starts again each time its last client leaves,
                          // and refuses clients meanwhile; xdotool and the accessibility
                          // bus come and go before the program comes.
                          {display, u"-screen"_s, u"0"_s, u"1024x768x24"_s, u"-dpi"_s, u"96"_s, u"-nolisten"_s,
                           u"tcp"_s, u"-noreset"_s},
                          base))
            return false;
        // Set before the wait because xdotool() takes its display from m_display; cleared again
        // below if this number fails, which lets the loop go on.
        m_display = display;
        const bool takesClients = waitUntil(
            [this] { return m_xvfb.state() == QProcess::NotRunning || xdotool({u"getdisplaygeometry"_s}); }, 10000);
        // The wait also ends well when the server has ended, so its state is asked again here to
        // tell that from a server that answers.
        if (!takesClients || m_xvfb.state() == QProcess::NotRunning) {
            m_xvfb.kill();
            // The same QProcess is used for the next number, and it cannot be started again until
            // the old process is gone.
            m_xvfb.waitForFinished(3000);
            m_display.clear();
        }
    }
    if (m_display.isEmpty()) {
        m_unavailable = u"Xvfb found no free display"_s;
        return false;
    }
    // Added now that the number is known, so the two buses started below inherit it.
    base.insert(u"DISPLAY"_s, m_display);

    QFile config(m_dir->filePath(u"session.conf"_s));
    if (!config.open(QIODevice::WriteOnly) || config.write(privateSessionBusConfig(m_dir->path())) < 0) {
        m_unavailable = config.errorString();
        return false;
    }
    // Closing writes out what is still buffered; the daemon reads the file as soon as it starts.
    config.close();
    // --nofork keeps the daemon as the process that m_sessionBus watches and stopAll() ends, and
    // --print-address=1 sends its address to the standard output that firstLine() reads.
    if (!startProcess(m_sessionBus, daemon,
                      {u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--print-address=1"_s}, base))
        return false;
    m_sessionAddress = firstLine(m_sessionBus);
    if (m_sessionAddress.isEmpty()) {
        m_unavailable = u"the session bus did not start"_s;
        return false;
    }
    // Qt keeps connections by name within the process; the temporary folder's path in the name
    // keeps two desktops from sharing one.
    m_session = connectTo(u"session"_s, m_sessionAddress, u"tessolario-session-"_s + m_dir->path(), m_unavailable);
    if (!m_session->isConnected())
        return false;

    // The accessibility bus; its settings are kept in memory, not in the user's.
    QProcessEnvironment launcherEnvironment = base;
    launcherEnvironment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_sessionAddress);
    launcherEnvironment.insert(u"GSETTINGS_BACKEND"_s, u"memory"_s);
    if (!startProcess(m_launcher, launcher, {u"--launch-immediately"_s}, launcherEnvironment))
        return false;
    // The launcher is ready once it owns this name on the session bus; the calls below are
    // addressed to it.
    const bool up = waitUntil([this] { return m_session->interface()->isServiceRegistered(u"org.a11y.Bus"_s); }, 10000);
    if (!up) {
        m_unavailable = u"the accessibility bus did not start"_s;
        return false;
    }
    // The screen reader is on, as Orca says it is when it starts.
    for (const char* status : {"ScreenReaderEnabled", "IsEnabled"}) {
        QDBusMessage set = QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s,
                                                          u"org.freedesktop.DBus.Properties"_s, u"Set"_s);
        // Set expects a variant as its last argument, hence the QDBusVariant: a bare bool would be
        // sent as a boolean and not match the method's signature.
        set << u"org.a11y.Status"_s << QString::fromLatin1(status) << QVariant::fromValue(QDBusVariant(true));
        m_session->call(set, QDBus::Block, 5000);
    }
    // The accessibility bus is a separate bus with its own address, which the launcher hands out
    // over the session bus.
    const QDBusMessage address = m_session->call(
        QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s),
        QDBus::Block, 5000);
    m_accessibilityAddress = address.arguments().value(0).toString();
    if (m_accessibilityAddress.isEmpty()) {
        m_unavailable = u"no address for the accessibility bus: "_s + address.errorMessage();
        return false;
    }
    m_accessibility =
        connectTo(u"accessibility"_s, m_accessibilityAddress, u"tessolario-atspi-"_s + m_dir->path(), m_unavailable);
    if (!m_accessibility->isConnected())
        return false;
    return true;
}

// Ends the servers in the reverse of their starting order, so that clients go before what they are
// connected to. What never started is passed over, which makes this fit for a start() that stopped
// half-way and for a second call.
void PrivateDesktop::stopAll()
{
    if (m_accessibility)
        QDBusConnection::disconnectFromBus(m_accessibility->name());
    if (m_session)
        QDBusConnection::disconnectFromBus(m_session->name());
    for (QProcess* process : {&m_launcher, &m_sessionBus, &m_xvfb}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        // Thanks to setsid() the process number is also the number of its group. It is read while
        // the process runs, because processId() is 0 afterwards and kill() with 0 would signal the
        // test's own group.
        const pid_t group = pid_t(process->processId());
        ::kill(-group, SIGTERM);
        if (!process->waitForFinished(3000)) {
            ::kill(-group, SIGKILL);
            process->waitForFinished(3000);
        }
        // What the group left behind (the registry, the accessibility bus).
        ::kill(-group, SIGKILL);
    }
}

// A text for a failure message, for use once start() has made the folder. What the X server logged
// comes first whether or not it has ended, then the names of the servers that have.
QString PrivateDesktop::ended() const
{
    QStringList ended;
    QFile log(m_dir->filePath(u"Xvfb.log"_s));
    if (log.open(QIODevice::ReadOnly))
        ended << u"[X server on "_s + m_display + u" said: "_s + QString::fromUtf8(log.readAll()).trimmed() + u']';
    if (m_xvfb.state() == QProcess::NotRunning)
        ended << u"the X server"_s;
    if (m_sessionBus.state() == QProcess::NotRunning)
        ended << u"the session bus"_s;
    if (m_launcher.state() == QProcess::NotRunning)
        ended << u"the accessibility bus"_s;
    return ended.join(u", "_s);
}

// The environment for the program under test, complete once start() has succeeded. Its home, data
// and configuration lie in the temporary folder, away from the user's files.
QProcessEnvironment PrivateDesktop::environment() const
{
    QProcessEnvironment environment;
    environment.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
    environment.insert(u"HOME"_s, m_dir->filePath(u"home"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_dir->filePath(u"run"_s));
    environment.insert(u"XDG_DATA_HOME"_s, m_dir->filePath(u"home/data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, m_dir->filePath(u"home/config"_s));
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    environment.insert(u"DISPLAY"_s, m_display);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_sessionAddress);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    // Settings of the test run that the program must still see, passed on only when set, so that
    // an unset one does not become an empty one.
    for (const char* kept : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "CUPS_SERVER"}) {
        if (qEnvironmentVariableIsSet(kept))
            environment.insert(QString::fromLatin1(kept), qEnvironmentVariable(kept));
    }
    return environment;
}

// Also the readiness probe of start(), so it may depend on nothing but m_display. `output` is
// filled even when the command fails.
bool PrivateDesktop::xdotool(const QStringList& arguments, QString* output)
{
    const test_support::Ran ran =
        test_support::run(findProgram(u"xdotool"_s), arguments,
                          {.environment = {u"DISPLAY="_s + m_display, u"PATH="_s + qEnvironmentVariable("PATH")},
                           .fromScratch = true,
                           .seconds = 10});
    if (output)
        *output = ran.out.trimmed();
    return ran.succeeded();
}

// Waits for the reply without running the event loop. A failure comes back as an error message in
// place of a reply, so callers that must tell the two apart check the type.
QDBusMessage PrivateDesktop::call(const AtspiObject& object, const QString& interface, const QString& method,
                                  const QVariantList& arguments, int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(object.bus, object.path, interface, method);
    message.setArguments(arguments);
    return m_accessibility->call(message, QDBus::Block, timeoutMs);
}

QVariant PrivateDesktop::property(const AtspiObject& object, const QString& name)
{
    const QDBusMessage reply = call(object, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {kAccessible, name});
    // Get wraps the value in a variant, so there are two layers to take off. A failed call leaves
    // an invalid QVariant, which name() and description() turn into an empty text.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

std::vector<AtspiObject> PrivateDesktop::applications()
{
    // The registry's root object has the running accessible applications as its children.
    return children({kRegistry, u"/org/a11y/atspi/accessible/root"_s});
}

QString PrivateDesktop::name(const AtspiObject& object)
{
    return property(object, u"Name"_s).toString();
}

QString PrivateDesktop::description(const AtspiObject& object)
{
    return property(object, u"Description"_s).toString();
}

QString PrivateDesktop::roleName(const AtspiObject& object)
{
    return call(object, kAccessible, u"GetRoleName"_s).arguments().value(0).toString();
}

AtspiObject PrivateDesktop::parent(const AtspiObject& object)
{
    // The parent is a (bus, path) structure, which Qt has no ready type for and so hands over
    // unread, to be taken apart field by field.
    const QDBusArgument argument = property(object, u"Parent"_s).value<QDBusArgument>();
    QString bus;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> bus >> path;
    argument.endStructure();
    return {bus, path.path()};
}

std::vector<AtspiObject> PrivateDesktop::children(const AtspiObject& object)
{
    const QDBusMessage reply = call(object, kAccessible, u"GetChildren"_s);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return objectList(reply.arguments().value(0).value<QDBusArgument>());
}

// The reply is an array of relations, each a type and the objects it points to. With a relation of
// type 2 to A and B and one of another type to C, the result is A and B.
std::vector<AtspiObject> PrivateDesktop::labels(const AtspiObject& object)
{
    constexpr uint kLabelledBy = 2;  // ATSPI_RELATION_LABELLED_BY
    std::vector<AtspiObject> labels;
    const QDBusMessage reply = call(object, kAccessible, u"GetRelationSet"_s);
    const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        uint type = 0;
        argument.beginStructure();
        argument >> type;
        // Read for every type, wanted or not: the position must reach the end of the structure
        // before it is closed.
        const std::vector<AtspiObject> targets = objectList(argument);
        argument.endStructure();
        if (type == kLabelledBy)
            labels.insert(labels.end(), targets.begin(), targets.end());
    }
    argument.endArray();
    return labels;
}

bool PrivateDesktop::listenForFocus()
{
    // The empty service and path match any sender and object. Connecting comes before
    // RegisterEvent, so that no event is missed once applications begin to send them.
    const bool connected = m_accessibility->connect(QString(), QString(), u"org.a11y.atspi.Event.Object"_s,
                                                    u"StateChanged"_s, this, SLOT(stateChanged(QDBusMessage)));
    const QDBusMessage reply = call({kRegistry, u"/org/a11y/atspi/registry"_s}, kRegistry, u"RegisterEvent"_s,
                                    {u"object:state-changed:focused"_s, QStringList(), QString()});
    return connected && reply.type() == QDBusMessage::ReplyMessage;
}

void PrivateDesktop::stateChanged(const QDBusMessage& message)
{
    // The signal carries the state's name and then 1 when it is gained or 0 when it is lost, so an
    // object losing the focus is not recorded.
    if (message.arguments().value(0).toString() == u"focused"_s && message.arguments().value(1).toInt() == 1)
        m_focused.push_back({message.service(), message.path()});
}

// `count` is a total since listening began, not a number of new events: with two recorded, ask for
// 3 to wait for the next. On a timeout the list is simply shorter. It is the live list, which
// later events extend, so copy an entry that must outlast them.
const std::vector<AtspiObject>& PrivateDesktop::focused(std::size_t count, int timeoutMs)
{
    waitUntil([&] { return m_focused.size() >= count; }, timeoutMs);
    return m_focused;
}
