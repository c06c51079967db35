#include "print_on_printer.h"

#include "job_texts.h"
#include "print_job.h"
#include "print_without_window.h"
#include "qt_printer_surface.h"
#include "qt_setup.h"
#include "spooler_report.h"

#include <QPrinter>

#include <memory>

namespace command_line {

using namespace Qt::Literals::StringLiterals;

int printOnPrinter(char* argv[], const CommandLine& command)
{
    return runWithoutWindow(argv, [&](const QString& programFolder, const QString& userFolder) {
        return runPrintCommand(command, programFolder, userFolder);
    });
}

CommandResult runPrintCommand(const CommandLine& command, const QString& programFolder, const QString& userFolder)
{
    Q_ASSERT(command.mode == CommandLine::Mode::Print);
    QStringList dataFiles;
    QString missing;
    const QString source = dataSource(command, programFolder, userFolder, dataFiles, missing);
    if (source.isEmpty())
        return {kExitFailed, {}, missing};
    const job::PrintOutcome printed = printToPrinter(source, command.printer);
    // A page the spooler holds is neither printed nor lost: a second run would
    // print it twice once the queue goes on.
    if (printed.status == job::PrintOutcome::Status::Waiting) {
        const QString said =
            printed.warning.isEmpty() ? printed.failure : printed.warning + u"\r\r"_s + printed.failure;
        return {kExitWaiting, {}, terminalText(said)};
    }
    if (!printed.failure.isEmpty())
        return {kExitFailed, {}, terminalText(printed.failure)};
    return {kExitDone, {}, printed.warning.isEmpty() ? QString() : terminalText(printed.warning)};
}

job::PrintOutcome printToPrinter(const QString& dataFile, const QString& printerName)
{
    using Status = job::PrintOutcome::Status;
    QString problem;
    const std::optional<printing::CardPage> page = readPage(dataFile, problem);
    if (!page)
        return {Status::Failed, problem, {}};
    // Qt's printer list waits for the spooler as long as it takes: the spooler is
    // asked for its printers directly, within its time limit, and a silence is said
    // with which spooler it is.
    const printing::spooler::Queues queues = printing::spooler::queues();
    if (const QString silent = job::spoolerSilence(queues.presence, true); !silent.isEmpty())
        return {Status::Failed, silent, {}};
    const QString name = printerName.isEmpty() ? queues.defaultName : printerName;
    if (name.isEmpty())
        return {Status::Failed, u"Nessuna stampante predefinita: indicarne una con --printer NOME."_s, {}};
    // Qt falls back to a PDF file for a name it does not know: say so instead.
    if (!queues.names.contains(name))
        return {Status::Failed,
                u"La stampante \"%1\" non esiste.\rStampanti disponibili: %2"_s.arg(name, queues.names.join(u", "_s)),
                {}};

    job::installFontSubstitutes();
    // Qt's printer object asks the spooler for the printer's papers and margins.
    std::unique_ptr<QPrinter> printer;
    // In two steps: once Qt's waits gave up, each of its further questions still
    // costs a moment.
    if (!printing::spooler::withinTimeLimit([&] { printer = std::make_unique<QPrinter>(QPrinter::HighResolution); }) ||
        !printing::spooler::withinTimeLimit([&] {
            printer->setDocName(job::texts::programTitle());
            printer->setPrinterName(name);
        }))
        return {Status::Failed,
                job::spoolerSilence({printing::spooler::Presence::Reach::Silent, queues.presence.where}, true),
                {}};
    printing::QtPrinterSurface surface;
    data::Linea linea;
    // Nobody is there to answer the window's question: the page goes, as Yes would
    // send it, and what the printer cannot print is said.
    return job::printPage(surface, {printer.get(), {}, false, {}, false}, *page, linea, {}, {});
}

}  // namespace command_line
