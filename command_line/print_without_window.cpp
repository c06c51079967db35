#include "print_without_window.h"

#include "card_art.h"
#include "data_file.h"
#include "job_texts.h"
#include "qt_printer_surface.h"
#include "qt_setup.h"
#include "spooler_report.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QStandardPaths>
#include <QTranslator>

#include <memory>

namespace command_line {

using namespace Qt::Literals::StringLiterals;

namespace {

// Qt's platform for a run with no screen at all. On Windows "minimal" opens no
// window either and keeps the system's fonts, as the window has them; offscreen
// there knows only the fonts in a folder of Qt's own.
#if defined(Q_OS_WIN)
constexpr char kPlatformWithoutScreen[] = "minimal:enable_fonts";
#else
constexpr char kPlatformWithoutScreen[] = "offscreen";
#endif

// The page of the data in `dataFile`, or in `problem` what keeps it from being printed.
std::optional<printing::CardPage> readPage(const QString& dataFile, QString& problem)
{
    const QFileInfo data(dataFile);
    if (!data.exists()) {
        problem = u"Il file dei dati non esiste:\r"_s + QDir::toNativeSeparators(data.absoluteFilePath());
        return std::nullopt;
    }
    data::NumberedFiles files;
    data::Linea linea;
    data::PersonalData values;  // a short file keeps the window's first layout, 6 by 2
    if (const data::Outcome read = data::CaricaDatiDiDefault(files, dataFile, linea, values); !read) {
        problem = read.message;
        return std::nullopt;
    }
    return job::cardPage(values, job::cardArt(), problem);
}

}  // namespace

int printWithoutWindow(char* argv[], const CommandLine& command)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))  // unless the user chose one
        qputenv("QT_QPA_PLATFORM", kPlatformWithoutScreen);
    // Qt is given none of the arguments: they are the command's, read already, and
    // a file named like one of Qt's options is not Qt's to take.
    int programOnly = 1;
    QGuiApplication application(programOnly, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tessolario"));
    QTranslator qtItalian;  // the system's reasons in Italian, as the window says them
    job::installQtItalian(qtItalian);
    QTranslator dialogsItalian;
    job::installDialogsItalian(dialogsItalian);
    const CommandResult result = runCommand(command, QCoreApplication::applicationDirPath(),
                                            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    writeResult(result);
    return result.status;
}

QString printToPdf(const QString& dataFile, const QString& pdf, const QStringList& dataFiles)
{
    QString problem;
    const std::optional<printing::CardPage> page = readPage(dataFile, problem);
    if (!page)
        return problem;
    job::installFontSubstitutes();
    printing::QtPrinterSurface surface;
    data::Linea linea;
    return job::printToPdfFile(surface, pdf, dataFiles, *page, linea, {}).failure;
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
