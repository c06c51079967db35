// The command line's whole run, from exec to a finished PDF of the 6 x 2 page,
// against a bare QPainter program that writes a like page and ends. Both start
// as fresh processes without a display; the ratio of the medians is what the
// program adds to the floor of starting Qt and writing the PDF.
#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void runToTheEnd(benchmark::State& state, const QString& program, const QStringList& arguments, const QString& pdf)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (auto _ : state) {
        QFile::remove(pdf);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0 || !QFile::exists(pdf)) {
            state.SkipWithError("the program did not write the PDF");
            return;
        }
    }
}

void BM_CommandLinePdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("anna.tsl"));
    if (!writeSampleDataFile(data)) {
        state.SkipWithError("no data file");
        return;
    }
    const QString pdf = dir.filePath(QStringLiteral("biglietti.pdf"));
    runToTheEnd(state, QStringLiteral(TESSOLARIO_PROGRAM), {QStringLiteral("--pdf"), pdf, data}, pdf);
}

void BM_BareQPainterPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("biglietti.pdf"));
    runToTheEnd(state, QStringLiteral(BARE_PDF_PROGRAM), {pdf}, pdf);
}

BENCHMARK(BM_CommandLinePdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareQPainterPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
