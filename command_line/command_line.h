#pragma once

#include <QString>
#include <QStringList>

// The command line: what the program was asked to do, and the runs that open no
// window (help, version, --pdf and --print).
namespace command_line {

// What the program was asked to do on its command line. Read before any
// application object exists, so that a run that opens no window needs no display.
struct CommandLine {
    enum class Mode {
        Window,   // the window, with a data file to load or without; Qt's own options go to Qt
        Help,     // --help
        Version,  // --version
        Pdf,      // --pdf OUT.pdf [FILE]
        Print,    // --print [--printer NAME] [FILE]
        Wrong,    // an unknown option, a missing value, an argument too many, a name that is not text
    };
    Mode mode = Mode::Window;
    QString pdf;            // Pdf: the PDF file to write
    QString printer;        // Print: the queue; empty for the default printer
    QString dataFile;       // Pdf, Print: the personal-data file; empty for the default data file.
                            // Window: the file to load as Carica loads it; empty for none
    QStringList qtOptions;  // Window: Qt's own options (-style Fusion, -reverse ...), as given
    QString problem;        // Wrong: what is wrong, in Italian
};

// Exit statuses of a run without the window.
inline constexpr int kExitDone = 0;     // the PDF is in place; the page is printed or on its way
inline constexpr int kExitFailed = 1;   // nothing printed: the data, the PDF file, the printer or the spooler
inline constexpr int kExitUsage = 2;    // the command line itself is wrong
inline constexpr int kExitWaiting = 3;  // the spooler holds the page (stopped queue, held job): it prints later

// `arguments` as the process got them, the program's name first. Qt's own options
// are taken where Qt takes them, in the window (the application object reads them
// itself from main()'s arguments); a run without the window refuses them.
CommandLine readCommandLine(const QStringList& arguments);
// The same from main()'s own. Where arguments are bytes, one that is not UTF-8
// text cannot be handed on unchanged: it is refused (Mode::Wrong), never read as a
// name with other characters.
CommandLine readCommandLine(int argc, char* argv[]);

inline bool needsWindow(const CommandLine& command)
{
    return command.mode == CommandLine::Mode::Window;
}

// Modes that draw a page, without a window: they need a QGuiApplication.
inline bool needsPrinting(const CommandLine& command)
{
    return command.mode == CommandLine::Mode::Pdf || command.mode == CommandLine::Mode::Print;
}

QString helpText();     // the usage and every option, in Italian
QString versionText();  // program title, release, credit

// What a run without the window prints, and its exit status.
struct CommandResult {
    int status = kExitDone;
    QString out;  // standard output
    QString err;  // standard error
};

// Runs a mode that opens no window and needs no printer: help, version, a wrong
// command line and Pdf (Print is runPrintCommand's, print_on_printer.h). The default
// data file is found as the window finds it (beside the program in `programFolder`,
// or in `userFolder`) and only read. Pdf needs a QGuiApplication (fonts, pictures,
// the PDF writer): printWithoutWindow makes one.
CommandResult runCommand(const CommandLine& command, const QString& programFolder, const QString& userFolder);

// The data file a Pdf or Print command reads: the one it names, or else the
// default data file, found as runCommand finds it. Empty when there is none, and
// `missing` then says so for the terminal. `dataFiles` gets every name the data
// files go by: the file read, the default data file and the file it starts from.
QString dataSource(const CommandLine& command, const QString& programFolder, const QString& userFolder,
                   QStringList& dataFiles, QString& missing);

// Lines of a message broken by the window's CR, for a terminal, ending in a line end.
QString terminalText(QString text);

// What a run printed, on standard output and standard error.
void writeResult(const CommandResult& result);

}  // namespace command_line
