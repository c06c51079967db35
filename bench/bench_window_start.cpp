// The window's start as a person meets it: from exec to the window painted on the
// screen of a real X server, every child control drawn, for the installed program
// (laid out by cmake --install into a folder of the benchmark's own, on a data file
// beside it) and for a plain Qt form of the same controls (plain_form.cpp). Both
// run on the benchmark's own Xvfb, started in turn, so that a busy moment of the
// machine falls on both alike; the ratio of the medians is what the program adds
// to what any such form costs.
//
// A start ends when the window's place on the screen holds what the finished
// window holds: that picture is learned first, from two starts of each that must
// agree, taken once nothing more is drawn; each measured start then reads the
// screen back after every drawing the server reports, and the moment of the report
// that completed the picture is its end. The peak memory is read then too, and
// whether the spooler's library is in the process: at start-up it must not be.
#include "private_screen.h"
#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

namespace {

using bench_support::Clock;
using bench_support::PrivateScreen;

// A program of the comparison and the finished picture of its window.
struct Contender {
    QString program;
    QRect place;
    QByteArray finished;
};

struct Start {
    double milliseconds = 0;
    double kilobytes = 0;
    bool spooler = false;
};

struct Setting {
    std::unique_ptr<PrivateScreen> screen;
    QTemporaryDir prefix;
    Contender window;
    Contender form;
    QString problem;
    Comparison starts;  // over every repetition
};

Setting& setting()
{
    static Setting instance;
    return instance;
}

// What /proc says of a running child: its peak memory so far, and whether the
// spooler's library is mapped.
void readProcess(qint64 pid, Start& start)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                start.kilobytes = line.mid(6).trimmed().split(' ').value(0).toDouble();
        }
    }
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    start.spooler = maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcups");
}

// Starts `contender` and waits for its window. Without a finished picture yet, the
// picture once nothing more is drawn is taken as `learned`; with one, the start is
// timed to it. The program is ended and its window gone before this returns.
bool startOnce(PrivateScreen& screen, Contender& contender, Start* timed, QByteArray* learned, QString& problem)
{
    QProcess process;
    process.setProcessEnvironment(screen.environment());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const Clock::time_point started = Clock::now();
    const Clock::time_point deadline = started + std::chrono::seconds(30);
    process.start(contender.program, {});
    if (!process.waitForStarted(30000)) {
        problem = contender.program + QStringLiteral(" did not start");
        return false;
    }
    bool done = false;
    const std::uint32_t window = screen.nextWindow(deadline);
    if (window == 0) {
        problem = contender.program + QStringLiteral(" showed no window");
    } else {
        const QRect place = screen.place(window);
        if (learned) {
            contender.place = place;
            *learned = screen.settledPixels(place, std::chrono::milliseconds(300), deadline);
            done = !learned->isEmpty();
            if (!done)
                problem = contender.program + QStringLiteral(": its window was never drawn");
        } else if (place != contender.place) {
            problem = contender.program + QStringLiteral(": its window came up at another place");
        } else if (const std::optional<Clock::time_point> painted =
                       screen.waitForPixels(place, contender.finished, deadline)) {
            timed->milliseconds = std::chrono::duration<double, std::milli>(*painted - started).count();
            readProcess(process.processId(), *timed);
            done = true;
        } else {
            problem = contender.program + QStringLiteral(": its window was never drawn whole");
        }
    }
    process.kill();
    process.waitForFinished(10000);
    if (window != 0 && !screen.waitUntilGone(window, Clock::now() + std::chrono::seconds(10)) && done) {
        problem = contender.program + QStringLiteral(": its window stayed");
        done = false;
    }
    return done;
}

// The finished picture of `contender`'s window: the same in two starts in a row
// (a few tries, for a start that a busy machine drew late or in parts).
bool learn(PrivateScreen& screen, Contender& contender, QString& problem)
{
    QByteArray last;
    for (int tries = 0; tries < 6; ++tries) {
        QByteArray picture;
        if (!startOnce(screen, contender, nullptr, &picture, problem))
            return false;
        if (picture == last) {
            contender.finished = picture;
            return true;
        }
        last = picture;
    }
    problem = contender.program + QStringLiteral(": its finished window differs from start to start");
    return false;
}

bool prepare(Setting& s)
{
    s.screen = std::make_unique<PrivateScreen>();
    if (!s.screen->start(s.problem))
        return false;
    if (!s.prefix.isValid()) {
        s.problem = QStringLiteral("no temporary folder");
        return false;
    }
    s.window.program = installProgram(s.prefix.path(), s.problem);
    if (s.window.program.isEmpty())
        return false;
    // Beside the installed program, in a folder its user may write: read at start-up,
    // so no welcome message comes before the window.
    if (!writeSampleDataFile(s.prefix.filePath(QStringLiteral("bin/Tessola.ini")))) {
        s.problem = QStringLiteral("no data file");
        return false;
    }
    s.form.program = QStringLiteral(PLAIN_FORM_PROGRAM);
    return learn(*s.screen, s.window, s.problem) && learn(*s.screen, s.form, s.problem);
}

void BM_WindowAgainstPlainForm(benchmark::State& state)
{
    Setting& s = setting();
    if (!s.problem.isEmpty() || !s.screen) {
        state.SkipWithError(s.problem.isEmpty() ? "not prepared" : qPrintable(s.problem));
        return;
    }
    std::vector<double> windowTimes, formTimes, windowMemory, formMemory;
    bool spooler = false;
    int turn = 0;
    for (auto _ : state) {
        Start window, form;
        QString problem;
        // Now one first, now the other: neither always starts on the other's leftovers.
        const bool windowFirst = turn++ % 2 == 0;
        const bool ran = windowFirst ? startOnce(*s.screen, s.window, &window, nullptr, problem) &&
                                           startOnce(*s.screen, s.form, &form, nullptr, problem)
                                     : startOnce(*s.screen, s.form, &form, nullptr, problem) &&
                                           startOnce(*s.screen, s.window, &window, nullptr, problem);
        if (!ran) {
            state.SkipWithError(qPrintable(problem));
            return;
        }
        windowTimes.push_back(window.milliseconds);
        formTimes.push_back(form.milliseconds);
        s.starts.program.push_back(window.milliseconds);
        s.starts.floor.push_back(form.milliseconds);
        windowMemory.push_back(window.kilobytes);
        formMemory.push_back(form.kilobytes);
        spooler = spooler || window.spooler;
    }
    state.counters["window_ms"] = median(windowTimes);
    state.counters["form_ms"] = median(formTimes);
    state.counters["time_ratio"] = median(windowTimes) / median(formTimes);
    state.counters["window_kB"] = median(windowMemory);
    state.counters["form_kB"] = median(formMemory);
    state.counters["memory_ratio"] = median(windowMemory) / median(formMemory);
    state.counters["spooler_loaded"] = spooler ? 1 : 0;
}

BENCHMARK(BM_WindowAgainstPlainForm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    prepare(setting());
    const int status = runBenchmarks(argc, argv);
    setting().starts.report("Window start / plain Qt form");
    setting().screen.reset();
    return status;
}
