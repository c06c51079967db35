// From exec to the first paint of the window, and the peak memory then, for the
// program's window and for a plain Qt form of the same controls, each a fresh
// process on the offscreen platform. The ratios of the medians are what the
// program adds to what any such form costs. Each child also says whether the
// spooler's library is in it: at start-up it must not be.
#include "first_paint.h"
#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

struct Start {
    double milliseconds = 0;
    double kilobytes = 0;
    bool spooler = false;
};

bool startOnce(const QString& program, const QStringList& arguments, Start& start)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QString::fromLatin1(bench_support::kStartedAt),
                       QString::number(bench_support::monotonicNanoseconds()));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return false;
    const QList<QByteArray> report = process.readAllStandardOutput().trimmed().split(' ');
    if (report.size() != 3)
        return false;
    start = {report[0].toDouble(), report[1].toDouble(), report[2] == "1"};
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The medians of both, started in turn so that a busy moment of the machine
// falls on both alike.
void BM_WindowAgainstPlainForm(benchmark::State& state)
{
    QTemporaryDir program;
    if (!writeSampleDataFile(program.filePath(QStringLiteral("Tessola.ini")))) {
        state.SkipWithError("no data file");
        return;
    }
    std::vector<double> windowTimes, formTimes, windowMemory, formMemory;
    bool spooler = false;
    for (auto _ : state) {
        Start window, form;
        if (!startOnce(QStringLiteral(WINDOW_START_PROGRAM), {program.path()}, window) ||
            !startOnce(QStringLiteral(PLAIN_FORM_PROGRAM), {}, form)) {
            state.SkipWithError("a window did not report its first paint");
            return;
        }
        windowTimes.push_back(window.milliseconds);
        formTimes.push_back(form.milliseconds);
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
    return runBenchmarks(argc, argv);
}
