// The peak memory of the program as it reads a data file: `tessolario --pdf` to the
// finished PDF, and the window to its first paint (as the program starts it), each
// a fresh process, with an ordinary data file, with one whose web-site line is 20 MB
// long, and with the largest file the reader takes (64 MiB). The peak is the child's
// largest resident size as the system counts it when the child has ended. Fields
// keep at most 60 characters: a long line must cost no more than a short one.
#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr qint64 kLargestDataFile = qint64(64) << 20;

enum class Data { Ordinary, Line20MB, File64MB };

// Anna's thirteen lines; the web-site line (the eleventh) 20 MB long, or long enough
// that the file is as large as the reader takes. Written a block at a time: this
// process stays small, and its children's peaks are their own (below).
bool writeDataFile(const QString& path, Data data)
{
    const QByteArray before = "Ing.\r\nAnna Maria\r\nBianchi\r\nGeometra\r\nVia Po 3\r\n10121\r\nTorino\r\n011 2233\r\n"
                              "+39 347 998877\r\nAnna@Example.net\r\n";
    const QByteArray after = "\r\n6\r\n2\r\n";
    qint64 webSite = 15;
    if (data == Data::Line20MB)
        webSite = 20 * 1000 * 1000;
    else if (data == Data::File64MB)
        webSite = kLargestDataFile - before.size() - after.size();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(before) != before.size())
        return false;
    const QByteArray block(1 << 20, 'w');
    for (qint64 left = webSite; left > 0; left -= block.size()) {
        const qint64 piece = std::min<qint64>(left, block.size());
        if (file.write(block.constData(), piece) != piece)
            return false;
    }
    return file.write(after) == after.size();
}

// Runs `program` with `arguments` in `folder` to its end: its largest resident size
// in MiB, or a negative number when it could not run or failed. The system counts a
// child's peak from the size it had when it was forked, this process's, which is a
// few MiB: less than any run of the program.
double peakOf(const QByteArray& program, const std::vector<QByteArray>& arguments, const QString& folder,
              const std::vector<QByteArray>& setting)
{
    std::vector<QByteArray> environment = setting;
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        const QByteArray name = variable.left(variable.indexOf('=') + 1);
        if (name == "DISPLAY=" || name == "QT_QPA_PLATFORM=")
            continue;
        if (std::none_of(setting.begin(), setting.end(), [&](const QByteArray& set) { return set.startsWith(name); }))
            environment.push_back(variable);
    }
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const QByteArray where = QFile::encodeName(folder);

    // Forked, not spawned: a spawned child shares this process's memory until its
    // exec, and the system then counts this process's own peak as the child's.
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (chdir(where.constData()) != 0 || quiet < 0 || dup2(quiet, 1) < 0)
            _exit(127);
        execve(program.constData(), argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

// One run of the command line or of the window on `data`: its peak in MiB.
double runOn(bool window, Data data, QTemporaryDir& dir)
{
    const QString dataFile = dir.filePath(window ? QStringLiteral("Tessola.ini") : QStringLiteral("dati.tsl"));
    if (!writeDataFile(dataFile, data))
        return -1;
    if (window) {
        return peakOf(WINDOW_START_PROGRAM, {QFile::encodeName(dir.path())}, dir.path(), {"QT_QPA_PLATFORM=offscreen"});
    }
    return peakOf(
        TESSOLARIO_PROGRAM,
        {"--pdf", QFile::encodeName(dir.filePath(QStringLiteral("biglietti.pdf"))), QFile::encodeName(dataFile)},
        dir.path(), {});
}

// The peak with `data`, and with an ordinary data file in the same turns, so that a
// busy moment of the machine falls on both alike: medians, and their ratio.
void BM_PeakMemory(benchmark::State& state, bool window, Data data)
{
    QTemporaryDir dir;
    std::vector<double> peaks, ordinary;
    for (auto _ : state) {
        const double peak = runOn(window, data, dir);
        const double base = runOn(window, Data::Ordinary, dir);
        if (peak < 0 || base < 0) {
            state.SkipWithError("the program did not run to its end");
            return;
        }
        peaks.push_back(peak);
        ordinary.push_back(base);
    }
    state.counters["peak_MiB"] = median(peaks);
    state.counters["ordinary_MiB"] = median(ordinary);
    state.counters["ratio"] = median(peaks) / median(ordinary);
}

BENCHMARK_CAPTURE(BM_PeakMemory, pdf_line_20MB, false, Data::Line20MB)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(BM_PeakMemory, pdf_file_64MiB, false, Data::File64MB)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(BM_PeakMemory, window_line_20MB, true, Data::Line20MB)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(BM_PeakMemory, window_file_64MiB, true, Data::File64MB)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
