#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

// The end of every benchmark program's main(), once its Qt application object
// (the one its benchmarks need) exists.
inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A data file of a card holder with every field filled, for the benchmarks that
// start the program on one. False when it cannot be written.
inline bool writeSampleDataFile(const QString& path)
{
    static const QByteArray kAnna =
        "Ing.\r\nAnna Maria\r\nBianchi\r\nGeometra\r\nVia Po 3\r\n10121\r\nTorino\r\n011 2233\r\n"
        "+39 347 998877\r\nAnna@Example.net\r\nwww.example.net\r\n6\r\n2\r\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(kAnna) == kAnna.size();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The machine's load average over the last minute, the condition the ratios are
// told with; -1 where the system does not say.
inline double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : -1;
}

// Two programs started in turn: the times of each over every repetition, and the
// line that ends the benchmark's output with their ratio and its conditions. Next
// to the ratio of the medians, the median of the ratios of each pair run one after
// the other, which a slow drift of the machine's speed moves less.
struct Comparison {
    std::vector<double> program;
    std::vector<double> floor;
    double loadBefore = loadAverage();

    void report(const char* ratio) const
    {
        if (program.empty() || program.size() != floor.size())
            return;
        std::vector<double> pairs;
        for (std::size_t i = 0; i < program.size(); ++i)
            pairs.push_back(program[i] / floor[i]);
        std::printf("%s: %.3f (medians %.1f ms and %.1f ms of %zu runs each, in turn; of the pairs %.3f; "
                    "load average %.2f before, %.2f after)\n",
                    ratio, median(program) / median(floor), median(program), median(floor), program.size(),
                    median(pairs), loadBefore, loadAverage());
        std::fflush(stdout);
    }
};

#if defined(TESSOLARIO_CMAKE) && defined(TESSOLARIO_BUILD_DIR)
// The program as users get it: laid out by `cmake --install` from this build into
// `prefix`, a folder of the benchmark's own, with the installed copy's library path
// rather than the build tree's. The program's path, or empty with `problem` said.
inline QString installProgram(const QString& prefix, QString& problem)
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(TESSOLARIO_CMAKE), {QStringLiteral("--install"), QStringLiteral(TESSOLARIO_BUILD_DIR),
                                                     QStringLiteral("--prefix"), prefix});
    if (!install.waitForFinished(120000) || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0) {
        problem = QStringLiteral("cmake --install failed: ") + QString::fromLocal8Bit(install.readAll());
        return {};
    }
    const QString program = prefix + QStringLiteral("/bin/tessolario");
    if (!QFile::exists(program)) {
        problem = QStringLiteral("cmake --install put no program in bin");
        return {};
    }
    return program;
}
#endif
