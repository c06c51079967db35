/*
 * Runs a private Xvfb and session bus and watches, over one xcb connection, what programs draw on
 * that screen. start() has to succeed before the other calls, since they use its connection, root
 * window and bus address. Events read from the connection go through handle(), which turns them
 * into shared state: a damage flag with its time, a queue of mapped windows and a set of destroyed
 * ones. The waiting methods pump events until that state answers them or their deadline passes. As
 * they consume the state they read, the order of calls matters, and waitUntilGone() clears what is
 * left before the next window.
 */
#include "private_screen.h"

#include "private_bus.h"

#include <QDir>
#include <QFile>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <poll.h>

namespace bench_support {

namespace {

// A session bus that starts nothing on demand: the programs find a bus, as on a
// desktop, and no service of the machine's.
// The first line a starting server writes (Xvfb its display number, dbus-daemon its
// address); empty when it ends or says nothing within ten seconds.
QString firstLine(QProcess& process)
{
    // This loop blocks, so waitForReadyRead() is what brings in the output and notices that the
    // process ended. Slices of 50 ms keep the deadline and the state checked.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    QByteArray got;
    while (!got.contains('\n') && Clock::now() < deadline && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        got += process.readAllStandardOutput();
    }
    // Without a newline indexOf() gives -1 and left(-1) is empty, so half a line counts as no
    // answer.
    return QString::fromUtf8(got.left(got.indexOf('\n'))).trimmed();
}

// Asks the process to end and kills it after five seconds, so that no server outlives the
// benchmark. One that never started returns at once.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace

// Also runs after a start() that failed halfway: the connection may still be null and either
// server not running. The connection is closed before the server it leads to is stopped.
PrivateScreen::~PrivateScreen()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    stop(m_bus);
    stop(m_xvfb);
}

bool PrivateScreen::start(QString& problem)
{
    if (!m_dir.isValid()) {
        problem = QStringLiteral("no temporary folder");
        return false;
    }
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The display nobody uses, told by the server once it takes connections.
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    // With -displayfd 1 the server picks a free display and writes its number to standard output,
    // where firstLine() reads it. -noreset keeps it from resetting when its last client leaves, as
    // happens between two programs.
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1024x768x24"), QStringLiteral("-dpi"), QStringLiteral("96"),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    const QString number = firstLine(m_xvfb);
    if (number.isEmpty()) {
        problem = QStringLiteral("Xvfb did not start (xvfb)");
        return false;
    }
    // A number of 99 becomes the display name ":99".
    m_display = u':' + number;

    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    const QByteArray busConfig = privateSessionBusConfig(m_dir.path());
    if (!file.open(QIODevice::WriteOnly) || file.write(busConfig) != busConfig.size()) {
        problem = QStringLiteral("the bus's configuration could not be written");
        return false;
    }
    // Closing writes out what is still buffered, so dbus-daemon finds the whole configuration.
    file.close();
    m_bus.setStandardErrorFile(QProcess::nullDevice());
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                                                QStringLiteral("--config-file=") + config});
    m_busAddress = firstLine(m_bus);
    if (m_busAddress.isEmpty()) {
        problem = QStringLiteral("dbus-daemon did not start (dbus-daemon)");
        return false;
    }

    int screenNumber = 0;
    m_connection = xcb_connect(m_display.toLocal8Bit().constData(), &screenNumber);
    // xcb_connect() does not return null on failure but a connection in error, which still has to
    // be released; the destructor does that.
    if (xcb_connection_has_error(m_connection)) {
        problem = QStringLiteral("no connection to the benchmark's X server");
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    m_screen = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);

    // This reply belongs to xcb's own cache and must not be freed, unlike the others here.
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        problem = QStringLiteral("the X server has no DAMAGE extension");
        return false;
    }
    // The server assigns an extension's event numbers when it runs, so the type handle() compares
    // with is worked out here.
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // DAMAGE expects the client to announce its version before other requests; the answer itself
    // is not used.
    free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
    // The pointer out of every window's way, in the corner: a window that comes up
    // under it would load a cursor the other does not.
    xcb_warp_pointer(m_connection, XCB_NONE, m_root, 0, 0, 0, 0, 0, 0);
    // The server handles a connection's requests in order, so once this reply is back the event
    // mask is in place and no window created later is missed.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    if (xcb_connection_has_error(m_connection)) {
        problem = QStringLiteral("the benchmark's X server refused its requests");
        return false;
    }
    return true;
}

// Built from an empty environment, so a variable not named here does not reach the program.
// Display and bus address are filled in by start().
QProcessEnvironment PrivateScreen::environment() const
{
    QProcessEnvironment environment;
    for (const char* kept : {"PATH", "LANG", "LC_ALL", "LANGUAGE", "TZ"}) {
        if (const QByteArray value = qgetenv(kept); !value.isEmpty())
            environment.insert(QString::fromLatin1(kept), QString::fromLocal8Bit(value));
    }
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    return environment;
}

void PrivateScreen::handle(xcb_generic_event_t* event)
{
    // The top bit only marks events sent by another client. An error has type 0 and matches no
    // branch, so a refused damage request is passed over.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == m_damageEvent) {
        m_damaged = true;
        m_damagedAt = Clock::now();
    } else if (type == XCB_CREATE_NOTIFY) {
        // Every drawing into a new top-level window reported as it happens, each a
        // rectangle of its own. Asked for as the window is made, long before it can
        // be mapped and drawn. (A window that takes no drawing refuses; no matter.)
        const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (created->parent == m_root) {
            xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            // Polling for events does not send buffered requests: without the flush this one could
            // wait while nextEvent() sleeps.
            xcb_flush(m_connection);
        }
    } else if (type == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        // Menus and tooltips usually set override_redirect and are not queued as program windows.
        if (map->event == m_root && !map->override_redirect)
            m_mapped.push_back(map->window);
    } else if (type == XCB_DESTROY_NOTIFY) {
        m_destroyed.insert(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
    }
}

void PrivateScreen::drain()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        handle(event);
        free(event);
    }
}

// Handles one event of whatever kind, so callers test their own condition again after true. False
// means the deadline passed or the connection broke.
bool PrivateScreen::nextEvent(Clock::time_point deadline)
{
    for (;;) {
        // The queue comes before poll(): xcb may have read events while fetching a reply, and the
        // socket would no longer show them.
        if (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            handle(event);
            free(event);
            return true;
        }
        if (xcb_connection_has_error(m_connection))
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        // The cast to milliseconds drops the fraction, so one is added: 7.6 ms left becomes 7, and
        // poll() waits up to 8.
        poll(&fd, 1, int(left) + 1);
    }
}

// Windows come out in the order they were mapped, including those mapped before the call.
std::uint32_t PrivateScreen::nextWindow(Clock::time_point deadline)
{
    drain();
    while (m_mapped.empty()) {
        if (!nextEvent(deadline))
            return 0;
    }
    const std::uint32_t window = m_mapped.front();
    m_mapped.erase(m_mapped.begin());
    return window;
}

QRect PrivateScreen::place(std::uint32_t window)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (!geometry)
        return {};
    const QRect place(geometry->x, geometry->y, geometry->width, geometry->height);
    free(geometry);
    // The server refuses to read an image outside the root. On a screen 1024 wide, a window at x
    // 900 and 200 wide is cut to 124.
    return place.intersected(m_screen);
}

QByteArray PrivateScreen::pixels(const QRect& area)
{
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, std::int16_t(area.x()), std::int16_t(area.y()),
                      std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u),
        nullptr);
    if (!image)
        return {};
    // The data lies inside the reply, so it is copied before the reply is freed.
    const QByteArray bytes(reinterpret_cast<const char*>(xcb_get_image_data(image)), xcb_get_image_data_length(image));
    free(image);
    return bytes;
}

// Compares only after a report of drawing, from whichever window, and reads the screen once for a
// whole batch of reports. The flag is cleared before the reading, so drawing that arrives
// meanwhile causes another look.
std::optional<Clock::time_point> PrivateScreen::waitForPixels(const QRect& area, const QByteArray& expected,
                                                              Clock::time_point deadline)
{
    for (;;) {
        drain();
        if (m_damaged) {
            // The screen read after the last report: what the drawings so far made.
            m_damaged = false;
            // The time of the report is returned, which leaves the cost of reading and comparing
            // pixels out of the measure.
            const Clock::time_point drawn = m_damagedAt;
            if (pixels(area) == expected)
                return drawn;
        }
        if (!nextEvent(deadline))
            return std::nullopt;
    }
}

bool PrivateScreen::quiet(std::chrono::milliseconds quiet, bool afterDrawing, Clock::time_point deadline)
{
    drain();
    // Drawing reported before the call already counts as the first drawing.
    bool drawn = m_damaged || !afterDrawing;
    for (;;) {
        m_damaged = false;
        // Each report starts the wait afresh: with 20 ms of quiet, one after 15 ms moves the end
        // to 35 ms, though never past the deadline.
        const Clock::time_point until = std::min(deadline, Clock::now() + quiet);
        while (!m_damaged && nextEvent(until)) {
        }
        if (!m_damaged && drawn)
            return true;
        if (!m_damaged)
            return false;  // the deadline, with nothing drawn yet
        drawn = true;
    }
}

QByteArray PrivateScreen::settledPixels(const QRect& area, std::chrono::milliseconds quiet, Clock::time_point deadline)
{
    return this->quiet(quiet, true, deadline) ? pixels(area) : QByteArray();
}

bool PrivateScreen::waitUntilGone(std::uint32_t window, Clock::time_point deadline)
{
    while (!m_destroyed.count(window)) {
        if (!nextEvent(deadline))
            return false;
    }
    // Window ids can be used again; left in the set, this one would make a later window seem gone
    // already.
    m_destroyed.erase(window);
    // The server paints the root over the window's place: let it finish.
    quiet(std::chrono::milliseconds(20), false, deadline);
    m_damaged = false;
    // Windows mapped up to now are forgotten, so the next program has to be started after this
    // call.
    m_mapped.clear();
    return true;
}

}  // namespace bench_support
