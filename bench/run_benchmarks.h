#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>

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
