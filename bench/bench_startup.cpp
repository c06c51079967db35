// How fast the program opens: from creating the window to its first paint on the
// offscreen platform, with a default data file to read and without one (then the
// welcome message, answered at once); and the write and read of the data file on
// their own. One application for the whole process, as the program has.
#include "data_file.h"
#include "main_window.h"
#include "numbered_files.h"
#include "qt_setup.h"
#include "user_interface.h"

#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>

#include <chrono>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// The person in front of the window answers every message at once.
class InstantUserInterface final : public app::UserInterface {
public:
    int messages = 0;
    void showMessage(QWidget*, const QString&, const QString&) override { ++messages; }
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
    std::optional<QString> getOpenFileName(QWidget*, const FileRequest&) override { return std::nullopt; }
    std::optional<QString> getSaveFileName(QWidget*, const FileRequest&) override { return std::nullopt; }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    void quit() override {}
};

class FirstPaint final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

data::PersonalData mario()
{
    data::PersonalData values;
    values.campi = {
        u"Dott."_s,          u"Mario"_s, u"Rossi"_s,      u"Presidente del circolo"_s, u"Via Roma 1"_s,
        u"00100"_s,          u"Roma"_s,  u"06 123 456"_s, u"+39 333 1234567"_s,        u"mario.rossi@example.org"_s,
        u"www.example.org"_s};
    return values;
}

// The window made, started and shown, up to its first paint: the time it took.
// False when it never painted.
bool openWindow(app::UserInterface& ui, const QString& folder, std::chrono::duration<double>& took)
{
    const auto start = std::chrono::steady_clock::now();
    FirstPaint watch;
    auto window = std::make_unique<app::MainWindow>(ui, folder);
    window->installEventFilter(&watch);
    window->form_load();
    window->show();
    QElapsedTimer waited;
    waited.start();
    while (!watch.painted && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    took = std::chrono::steady_clock::now() - start;
    window.reset();
    QCoreApplication::processEvents();  // the closed window's events, outside the next measurement
    return watch.painted;
}

void BM_FirstPaint(benchmark::State& state, bool withDataFile)
{
    QTemporaryDir program;
    if (withDataFile) {
        data::NumberedFiles files;
        if (!data::MemorizzaDati(files, program.filePath(u"Tessola.ini"_s), mario())) {
            state.SkipWithError("the data file could not be written");
            return;
        }
    }
    InstantUserInterface ui;
    for (auto _ : state) {
        std::chrono::duration<double> took{};
        if (!openWindow(ui, program.path(), took)) {
            state.SkipWithError("the window was never painted");
            return;
        }
        state.SetIterationTime(took.count());
    }
    // Without a data file every start greets; with one none does.
    state.counters["messages"] = double(ui.messages) / double(state.iterations());
}

void BM_MemorizzaDati(benchmark::State& state)
{
    QTemporaryDir program;
    const QString fileDefault = program.filePath(u"Tessola.ini"_s);
    const data::PersonalData values = mario();
    data::NumberedFiles files;
    for (auto _ : state) {
        if (!data::MemorizzaDati(files, fileDefault, values))
            state.SkipWithError("the data file could not be written");
    }
}

void BM_CaricaDatiDiDefault(benchmark::State& state)
{
    QTemporaryDir program;
    const QString fileDefault = program.filePath(u"Tessola.ini"_s);
    data::NumberedFiles files;
    if (!data::MemorizzaDati(files, fileDefault, mario())) {
        state.SkipWithError("the data file could not be written");
        return;
    }
    data::Linea linea;
    data::PersonalData values;
    for (auto _ : state) {
        if (!data::CaricaDatiDiDefault(files, fileDefault, linea, values))
            state.SkipWithError("the data file could not be read");
        benchmark::DoNotOptimize(values);
    }
}

BENCHMARK_CAPTURE(BM_FirstPaint, with_data_file, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPaint, without_data_file, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemorizzaDati)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaricaDatiDiDefault)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own start: the application, Qt's Italian texts, the substitute
    // faces, then the first window up to its first paint. Measured once: it happens
    // once in a process.
    const auto start = std::chrono::steady_clock::now();
    QApplication application(argc, argv);
    QTranslator qtItalian;
    job::installQtItalian(qtItalian);
    job::installFontSubstitutes();
    {
        QTemporaryDir program;
        InstantUserInterface ui;
        const std::chrono::duration<double> before = std::chrono::steady_clock::now() - start;
        std::chrono::duration<double> window{};
        const bool painted = openWindow(ui, program.path(), window);
        const auto ms = [](std::chrono::duration<double> d) { return std::to_string(d.count() * 1000) + " ms"; };
        benchmark::AddCustomContext("first start: application and translation", ms(before));
        benchmark::AddCustomContext("first start: window to first paint", painted ? ms(window) : "never painted");
    }

    return runBenchmarks(argc, argv);
}
