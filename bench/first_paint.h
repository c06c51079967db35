#pragma once

// What a start-up child of the benchmarks reports at its window's first paint:
// the time since the process began and its peak memory so far, on standard
// output, then it ends: the program's window for the memory benchmark.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace bench_support {

// The environment variable in which the parent gives the monotonic clock's reading
// (nanoseconds) just before it starts the child: the machine's one clock, so the
// child's first paint less it is the whole start, to the microsecond.
inline constexpr char kStartedAt[] = "TESSOLARIO_BENCH_STARTED_NS";

inline std::int64_t monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Since the parent started this process; without its reading, since exec as the
// system counts it, in clock ticks (a hundredth of a second here).
inline double millisecondsSinceStart()
{
    if (const QByteArray started = qgetenv(kStartedAt); !started.isEmpty())
        return double(monotonicNanoseconds() - started.toLongLong()) / 1e6;

    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    // Field 22 of /proc/self/stat: the start time in clock ticks after boot.
    const QByteArray fields = stat.readAll();
    const QList<QByteArray> after = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
    const double started = after.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started) * 1000;
}

inline long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Whether the spooler's library is in the process.
inline bool spoolerLibraryLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcups");
}

class ReportFirstPaint final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("%.3f %ld %d\n", millisecondsSinceStart(), peakKilobytes(), spoolerLibraryLoaded() ? 1 : 0);
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

}  // namespace bench_support
