#pragma once

// An X server of the benchmark's own (Xvfb on a display nobody else uses, with a
// D-Bus session bus as a desktop has one) and what reaches its screen: the windows
// mapped on it, and the pixels drawn into them as the server reports them (the
// DAMAGE extension, on every top-level window from its creation on). A
// window counts as painted when its place on the screen holds what the finished
// window holds, read back from the screen after each report. Linux only.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <xcb/xcb.h>

namespace bench_support {

using Clock = std::chrono::steady_clock;

class PrivateScreen {
public:
    PrivateScreen() = default;
    ~PrivateScreen();
    PrivateScreen(const PrivateScreen&) = delete;
    PrivateScreen& operator=(const PrivateScreen&) = delete;

    // Starts the servers and connects; false with `problem` saying why.
    bool start(QString& problem);
    // For a program started on this screen: its display and session bus, a home
    // and a runtime folder of its own, nothing of the machine's desktop.
    QProcessEnvironment environment() const;

    // The next top-level window mapped since the last one asked for, waited for
    // until `deadline`; 0 when none came. Its place on the screen, clipped to it.
    std::uint32_t nextWindow(Clock::time_point deadline);
    QRect place(std::uint32_t window);

    // Waits until the screen shows `pixels` in `area`; the moment the server's
    // report of the drawing that made it so was read, or nothing at `deadline`.
    std::optional<Clock::time_point> waitForPixels(const QRect& area, const QByteArray& pixels,
                                                   Clock::time_point deadline);
    // What the screen shows in `area` once something was drawn there and then
    // nothing anywhere for `quiet`; empty when that did not happen by `deadline`.
    QByteArray settledPixels(const QRect& area, std::chrono::milliseconds quiet, Clock::time_point deadline);
    // Waits until `window` is destroyed and the screen has been drawn over where it was.
    bool waitUntilGone(std::uint32_t window, Clock::time_point deadline);

    QByteArray pixels(const QRect& area);

private:
    bool nextEvent(Clock::time_point deadline);
    // Waits until nothing has been drawn for `quiet` (after a first drawing, when
    // `afterDrawing`); false at `deadline`.
    bool quiet(std::chrono::milliseconds quiet, bool afterDrawing, Clock::time_point deadline);
    void handle(xcb_generic_event_t* event);
    void drain();

    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QProcess m_bus;
    QString m_display;
    QString m_busAddress;
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    QRect m_screen;
    std::uint8_t m_damageEvent = 0;

    std::vector<std::uint32_t> m_mapped;
    std::set<std::uint32_t> m_destroyed;
    bool m_damaged = false;
    Clock::time_point m_damagedAt{};
};

}  // namespace bench_support
