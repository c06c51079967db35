#include "command_line.h"

#include "card_print.h"
#include "data_file.h"
#include "default_file.h"
#include "main_window.h"
#include "print_job.h"
#include "program_info.h"
#include "qt_printer_surface.h"
#include "spooler_report.h"
#include "window_texts.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace app {

using namespace Qt::Literals::StringLiterals;

namespace {

// The options, with the texts of the help; --print [--printer NAME] joins them here.
struct OptionText {
    QStringList names;
    QString valueName;  // empty for an option without a value
    QString description;
};

const QList<OptionText>& optionTexts()
{
    static const QList<OptionText> options = {
        {{u"h"_s, u"help"_s}, {}, u"Mostra questo aiuto ed esce."_s},
        {{u"v"_s, u"version"_s}, {}, u"Mostra la versione del programma ed esce."_s},
        {{u"pdf"_s}, u"FILE.pdf"_s,
         u"Stampa la pagina di biglietti nel file PDF indicato, senza aprire la finestra."_s},
        {{u"print"_s}, {}, u"Stampa la pagina di biglietti sulla stampante predefinita, senza aprire la finestra."_s},
        {{u"printer"_s}, u"NOME"_s, u"Con --print: la stampante (coda di stampa) da usare."_s},
    };
    return options;
}

QString optionLabel(const OptionText& option)
{
    QStringList forms;
    for (const QString& name : option.names)
        forms << (name.size() == 1 ? u"-"_s : u"--"_s) + name;
    QString label = forms.join(u", "_s);
    if (!option.valueName.isEmpty())
        label += u' ' + option.valueName;
    return label;
}

// Lines of a message broken by the window's CR, for a terminal.
QString terminalText(QString text)
{
    text.replace(u'\r', u'\n');
    if (!text.endsWith(u'\n'))
        text += u'\n';
    return text;
}

CommandLine wrong(const QString& problem)
{
    CommandLine command;
    command.mode = CommandLine::Mode::Wrong;
    command.problem = problem;
    return command;
}

QString cannotWrite(const QString& pdf, const QString& reason)
{
    return QString::fromUtf8(texts::kPrintFileFailed) + u'\r' + QDir::toNativeSeparators(pdf) + u'\r' + reason;
}

// A name beside `target` that no other file has, for the PDF until it is whole.
// The name is reserved and freed again, so the writer creates the file itself
// with the rights a new file gets.
QString partName(const QString& target, QString& reason)
{
    const QFileInfo info(target);
    QTemporaryFile reserve(info.absolutePath() + u"/."_s + info.fileName() + u"-XXXXXX.part"_s);
    if (!reserve.open()) {
        reason = reserve.errorString();
        return {};
    }
    return reserve.fileName();  // removed when `reserve` goes
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QList<QCommandLineOption> options;
    for (const OptionText& text : optionTexts()) {
        options << QCommandLineOption(text.names, text.description, text.valueName);
        parser.addOption(options.last());
    }
    const QCommandLineOption& help = options[0];
    const QCommandLineOption& version = options[1];
    const QCommandLineOption& pdf = options[2];
    const QCommandLineOption& print = options[3];
    const QCommandLineOption& printer = options[4];
    const QString noPdfName = u"Manca il nome del file PDF dopo --pdf."_s;
    const QString noPrinterName = u"Manca il nome della stampante dopo --printer."_s;

    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().constFirst();
            return wrong(u"Opzione sconosciuta: "_s + (name.size() == 1 ? u"-"_s : u"--"_s) + name);
        }
        // A value is missing only after the last argument.
        const QString last = arguments.value(arguments.size() - 1);
        return wrong(last.endsWith(u"printer"_s) ? noPrinterName : noPdfName);
    }
    CommandLine command;
    if (parser.isSet(help)) {
        command.mode = CommandLine::Mode::Help;
        return command;
    }
    if (parser.isSet(version)) {
        command.mode = CommandLine::Mode::Version;
        return command;
    }
    const QStringList rest = parser.positionalArguments();
    if (parser.isSet(pdf) && parser.isSet(print))
        return wrong(u"--pdf e --print non vanno insieme: una pagina per volta."_s);
    if (parser.isSet(printer) && !parser.isSet(print))
        return wrong(u"--printer vale solo con --print."_s);
    if (!parser.isSet(pdf) && !parser.isSet(print)) {
        if (!rest.isEmpty())
            return wrong(u"Argomento inatteso: "_s + rest.constFirst());
        return command;
    }
    if (parser.isSet(pdf) && parser.value(pdf).isEmpty())
        return wrong(noPdfName);
    if (parser.isSet(printer) && parser.value(printer).isEmpty())
        return wrong(noPrinterName);
    if (rest.size() > 1)
        return wrong(u"Un solo file di dati, non "_s + QString::number(rest.size()) + u": "_s + rest.join(u' '));
    command.mode = parser.isSet(pdf) ? CommandLine::Mode::Pdf : CommandLine::Mode::Print;
    command.pdf = parser.value(pdf);
    command.printer = parser.value(printer);
    command.dataFile = rest.value(0);
    return command;
}

QString helpText()
{
    QString text = u"Uso: tessolario [opzioni]\n"
                   u"     tessolario --pdf FILE.pdf [FILE]\n"
                   u"     tessolario --print [--printer NOME] [FILE]\n"
                   u"\n"
                   u"Stampa biglietti da visita personali. Senza opzioni apre la finestra del programma.\n"
                   u"\n"
                   u"Opzioni:\n"_s;
    for (const OptionText& option : optionTexts())
        text += u"  "_s + optionLabel(option).leftJustified(20) + u"  "_s + option.description + u'\n';
    text += u"\n"
            u"Argomenti:\n"
            u"  FILE                  un file di dati personali (.tsl, o Tessola.ini); senza, il file dei dati\n"
            u"                        che il programma legge all'avvio.\n"_s;
    return text;
}

QString versionText()
{
    return texts::programTitle() + u' ' + QString::fromLatin1(program_info::kVersion) + u'\n' + u"by "_s +
           QString::fromUtf8(program_info::kAuthorCredit) + u'\n' + QString::fromUtf8(texts::kCopyrightNotice) +
           u'\n';
}

CommandResult runCommand(const CommandLine& command, const QString& programFolder, const QString& userFolder)
{
    switch (command.mode) {
    case CommandLine::Mode::Help:
        return {kExitDone, helpText(), {}};
    case CommandLine::Mode::Version:
        return {kExitDone, versionText(), {}};
    case CommandLine::Mode::Wrong:
        return {kExitUsage, {}, command.problem + u"\n\n"_s + helpText()};
    case CommandLine::Mode::Window:
        return {kExitUsage, {}, u"La finestra non si apre da qui.\n"_s};
    case CommandLine::Mode::Pdf:
    case CommandLine::Mode::Print:
        break;
    }

    QString source = command.dataFile;
    if (source.isEmpty()) {
        // What the window would show at start-up; nothing is made or written.
        const data::DefaultDataFile place = data::locateDefaultDataFile(programFolder, userFolder);
        source = place.startUpFile;
        if (source.isEmpty())
            return {kExitFailed, {}, u"Il file dei dati non esiste:\n"_s + place.path + u'\n'};
    }
    if (command.mode == CommandLine::Mode::Print) {
        const PrintOutcome printed = printToPrinter(source, command.printer);
        if (!printed.failure.isEmpty())
            return {kExitFailed, {}, terminalText(printed.failure)};
        return {kExitDone, {}, printed.warning.isEmpty() ? QString() : terminalText(printed.warning)};
    }
    const QString failed = printToPdf(source, command.pdf);
    if (!failed.isEmpty())
        return {kExitFailed, {}, terminalText(failed)};
    return {};
}

namespace {

// The page's data from `dataFile`, or what keeps it from being printed.
struct PageData {
    data::PersonalData values;  // a short file keeps the window's first layout, 6 by 2
    double R = 0;
    double C = 0;
};

QString readPage(const QString& dataFile, PageData& page)
{
    const QFileInfo data(dataFile);
    if (!data.exists())
        return u"Il file dei dati non esiste:\r"_s + QDir::toNativeSeparators(data.absoluteFilePath());
    data::NumberedFiles files;
    data::Linea linea;
    if (const data::Outcome read = data::CaricaDatiDiDefault(files, dataFile, linea, page.values); !read)
        return read.message;
    page.R = printing::leadingNumber(page.values.righe);
    page.C = printing::leadingNumber(page.values.colonne);
    return layoutProblem(page.values.righe, page.R, page.values.colonne, page.C);
}

// What every card carries besides its lines, as the window shows it.
struct Art {
    QImage pictureCG{u":/assets/logo_cg.ico"_s};
    QImage pictureCN{u":/assets/tessolario.ico"_s};
    printing::CardArt card{pictureCG, pictureCN, QString::fromUtf8(program_info::kAuthorCredit)};
};

}  // namespace

QString printToPdf(const QString& dataFile, const QString& pdf)
{
    PageData page;
    if (const QString problem = readPage(dataFile, page); !problem.isEmpty())
        return problem;

    // An existing target must be an ordinary file this user may write: the finished
    // PDF replaces it, and a folder or a device must not be swapped for a file.
    const QFileInfo target(pdf);
    if (target.exists()) {
        if (!target.isFile())
            return cannotWrite(pdf, u"Non è un file ordinario."_s);
        if (QFile probe(pdf); !probe.open(QIODevice::WriteOnly | QIODevice::Append))
            return cannotWrite(pdf, probe.errorString());
    }
    QString reason;
    const QString part = partName(pdf, reason);
    if (part.isEmpty())
        return cannotWrite(pdf, reason);

    // The printer and the surface as the print command makes them, with PDF chosen.
    installFontSubstitutes();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(texts::programTitle());
    printer.setOutputFileName(part);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const Art art;
    bool whole = false;
    {
        data::Linea linea;
        printing::QtPrinterSurface surface(printer);
        whole = printing::printCards(surface, page.R, page.C, page.values.campi, art.card, linea, {}) &&
                !surface.lastDocumentFailed();
    }
    if (!whole) {
        QFile::remove(part);
        return cannotWrite(pdf, u"Il file PDF non è stato scritto per intero."_s);
    }
    std::error_code error;
    std::filesystem::rename(QFileInfo(part).filesystemAbsoluteFilePath(), target.filesystemAbsoluteFilePath(), error);
    if (error) {
        QFile::remove(part);
        return cannotWrite(pdf, QString::fromStdString(error.message()));
    }
    return {};
}

PrintOutcome printToPrinter(const QString& dataFile, const QString& printerName)
{
    PageData page;
    if (const QString problem = readPage(dataFile, page); !problem.isEmpty())
        return {problem, {}};
    // Without an answer from the spooler Qt would find no printer, or wait for one
    // for as long as the spooler takes: say what is wrong, and where.
    if (const QString silent = spoolerSilence(printing::spooler::probe(), true); !silent.isEmpty())
        return {silent, {}};
    const QString name = printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
    if (name.isEmpty())
        return {u"Nessuna stampante predefinita: indicarne una con --printer NOME."_s, {}};
    // Qt falls back to a PDF file for a name it does not know: say so instead.
    if (!QPrinterInfo::availablePrinterNames().contains(name))
        return {u"La stampante \"%1\" non esiste.\rStampanti disponibili: %2"_s.arg(
                    name, QPrinterInfo::availablePrinterNames().join(u", "_s)),
                {}};

    installFontSubstitutes();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(texts::programTitle());
    printer.setPrinterName(name);
    const Art art;
    printing::QtPrinterSurface surface(printer);
    // Nobody is there to answer the window's question: the page goes, as Yes would
    // send it, and what the printer cannot print is said.
    const printing::MeasuredPage measured =
        printing::measurePage(surface, page.R, page.C, page.values.campi, art.card);
    QString warning = notFittingReport(printing::checkFit(measured, surface.printableArea()), name);
    if (!warning.isEmpty())
        warning += u"\r\rLa pagina è stata mandata comunque alla stampante."_s;
    data::Linea linea;
    printing::printCards(surface, page.R, page.C, page.values.campi, art.card, linea, {});
    if (const QString failure = printFailureText(printer, surface); !failure.isEmpty())
        return {failure, {}};
    return {{}, warning};
}

}  // namespace app
