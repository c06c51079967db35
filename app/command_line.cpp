#include "command_line.h"

#include "card_print.h"
#include "data_file.h"
#include "default_file.h"
#include "main_window.h"
#include "program_info.h"
#include "qt_printer_surface.h"
#include "window_texts.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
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

// What is wrong with the rows and columns, one line for each value the print
// command would refuse, in the words of the window; empty when both can be printed.
QString layoutProblem(const data::PersonalData& values, double R, double C)
{
    QStringList lines;
    if (!printing::acceptedLayoutValue(R))
        lines << QString::fromUtf8(texts::kRowsInvalid) + u'"' + values.righe + u"\"."_s;
    if (!printing::acceptedLayoutValue(C))
        lines << QString::fromUtf8(texts::kColumnsInvalid) + u'"' + values.colonne + u"\"."_s;
    if (lines.isEmpty())
        return {};
    lines << QString::fromUtf8(texts::kLayoutRange);
    return lines.join(u'\r');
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

    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().constFirst();
            return wrong(u"Opzione sconosciuta: "_s + (name.size() == 1 ? u"-"_s : u"--"_s) + name);
        }
        return wrong(u"Manca il nome del file PDF dopo --pdf."_s);  // the one option with a value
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
    if (!parser.isSet(pdf)) {
        if (!rest.isEmpty())
            return wrong(u"Argomento inatteso: "_s + rest.constFirst());
        return command;
    }
    if (parser.value(pdf).isEmpty())
        return wrong(u"Manca il nome del file PDF dopo --pdf."_s);
    if (rest.size() > 1)
        return wrong(u"Un solo file di dati, non "_s + QString::number(rest.size()) + u": "_s + rest.join(u' '));
    command.mode = CommandLine::Mode::Pdf;
    command.pdf = parser.value(pdf);
    command.dataFile = rest.value(0);
    return command;
}

QString helpText()
{
    QString text = u"Uso: tessolario [opzioni]\n"
                   u"     tessolario --pdf FILE.pdf [FILE]\n"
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
    const QString failed = printToPdf(source, command.pdf);
    if (!failed.isEmpty())
        return {kExitFailed, {}, terminalText(failed)};
    return {};
}

QString printToPdf(const QString& dataFile, const QString& pdf)
{
    const QFileInfo data(dataFile);
    if (!data.exists())
        return u"Il file dei dati non esiste:\r"_s + QDir::toNativeSeparators(data.absoluteFilePath());

    data::NumberedFiles files;
    data::Linea linea;
    data::PersonalData values;  // a short file keeps the window's first layout, 6 by 2
    if (const data::Outcome read = data::CaricaDatiDiDefault(files, dataFile, linea, values); !read)
        return read.message;

    const double R = printing::leadingNumber(values.righe);
    const double C = printing::leadingNumber(values.colonne);
    if (const QString problem = layoutProblem(values, R, C); !problem.isEmpty())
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
    const QImage pictureCG(u":/assets/logo_cg.ico"_s);
    const QImage pictureCN(u":/assets/tessolario.ico"_s);
    const printing::CardArt art{pictureCG, pictureCN, QString::fromUtf8(program_info::kAuthorCredit)};
    bool whole = false;
    {
        printing::QtPrinterSurface surface(printer);
        whole = printing::printCards(surface, R, C, values.campi, art, linea, {}) && !surface.lastDocumentFailed();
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

}  // namespace app
