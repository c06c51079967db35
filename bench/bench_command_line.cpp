// The command line's whole run, from exec to a finished PDF of the 6 x 2 page: the
// installed program (cmake --install into a folder of the benchmark's own) against
// a plain QPdfWriter program that writes the same page and ends (bare_pdf.cpp).
// Both start as fresh processes without a display, in turn, so that a busy moment
// of the machine falls on both alike; the ratio of the medians is what the program
// adds to the floor of starting Qt and writing the PDF. Before any is timed, the
// two pages are read back: the same words in the same boxes, or the floor is not
// the program's page and the ratio would mean nothing.
#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Setting {
    QTemporaryDir prefix;
    QString program;
    QString data;
    QString problem;
    Comparison runs;  // over every repetition
};

Setting& setting()
{
    static Setting instance;
    return instance;
}

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LD_LIBRARY_PATH"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Runs `program` to its end; the milliseconds from exec to the end, or a negative
// number when it failed or wrote no `pdf`.
double runToTheEnd(const QString& program, const QStringList& arguments, const QString& pdf)
{
    QFile::remove(pdf);
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    QElapsedTimer took;
    took.start();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    const double milliseconds = double(took.nsecsElapsed()) / 1e6;
    return QFile::exists(pdf) ? milliseconds : -1;
}

// The words of a PDF with their boxes, as pdftotext reads them; empty when it cannot.
QByteArray words(const QString& pdf)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return {};
    QByteArray kept;
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        if (line.trimmed().startsWith("<word"))
            kept += line.trimmed() + '\n';
    }
    return kept;
}

bool prepare(Setting& s, const QString& folder)
{
    s.program = installProgram(s.prefix.path(), s.problem);
    if (s.program.isEmpty())
        return false;
    s.data = folder + QStringLiteral("/anna.tsl");
    if (!writeSampleDataFile(s.data)) {
        s.problem = QStringLiteral("no data file");
        return false;
    }
    const QString page = folder + QStringLiteral("/programma.pdf"), floor = folder + QStringLiteral("/pavimento.pdf");
    if (runToTheEnd(s.program, {QStringLiteral("--pdf"), page, s.data}, page) < 0 ||
        runToTheEnd(QStringLiteral(BARE_PDF_PROGRAM), {floor}, floor) < 0) {
        s.problem = QStringLiteral("a program did not write its PDF");
        return false;
    }
    const QByteArray programWords = words(page);
    if (programWords.isEmpty()) {
        s.problem = QStringLiteral("the page could not be read back (pdftotext, poppler-utils)");
        return false;
    }
    if (programWords != words(floor)) {
        s.problem = QStringLiteral("the floor no longer draws the program's page: bare_pdf.cpp must follow it");
        return false;
    }
    return true;
}

void BM_CommandLineAgainstFloor(benchmark::State& state)
{
    Setting& s = setting();
    if (!s.problem.isEmpty()) {
        state.SkipWithError(qPrintable(s.problem));
        return;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("biglietti.pdf"));
    std::vector<double> programTimes, floorTimes;
    int turn = 0;
    for (auto _ : state) {
        double program = 0, floor = 0;
        // Now one first, now the other.
        if (turn++ % 2 == 0) {
            program = runToTheEnd(s.program, {QStringLiteral("--pdf"), pdf, s.data}, pdf);
            floor = runToTheEnd(QStringLiteral(BARE_PDF_PROGRAM), {pdf}, pdf);
        } else {
            floor = runToTheEnd(QStringLiteral(BARE_PDF_PROGRAM), {pdf}, pdf);
            program = runToTheEnd(s.program, {QStringLiteral("--pdf"), pdf, s.data}, pdf);
        }
        if (program < 0 || floor < 0) {
            state.SkipWithError("a program did not write its PDF");
            return;
        }
        programTimes.push_back(program);
        floorTimes.push_back(floor);
        s.runs.program.push_back(program);
        s.runs.floor.push_back(floor);
    }
    state.counters["pdf_ms"] = median(programTimes);
    state.counters["floor_ms"] = median(floorTimes);
    state.counters["time_ratio"] = median(programTimes) / median(floorTimes);
}

BENCHMARK(BM_CommandLineAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(31);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    prepare(setting(), folder.path());
    const int status = runBenchmarks(argc, argv);
    setting().runs.report("--pdf / QPdfWriter floor");
    return status;
}
