#include "command_line.h"

#include "default_file.h"
#include "job_texts.h"
#include "print_without_window.h"
#include "program_info.h"
#include "terminal.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace command_line {

using namespace Qt::Literals::StringLiterals;

namespace {

// The options, with the texts of the help; --print [--printer NAME] joins them here.
// The parser's answers are asked for by each option's long name.
struct OptionText {
    QStringList names;  // the last is the long name
    QString valueName;  // empty for an option without a value
    QString description;
    QString noValue;  // what is said when the value is missing
};

const QList<OptionText>& optionTexts()
{
    static const QList<OptionText> options = {
        {{u"h"_s, u"help"_s}, {}, u"Mostra questo aiuto ed esce."_s, {}},
        {{u"v"_s, u"version"_s}, {}, u"Mostra la versione del programma ed esce."_s, {}},
        {{u"pdf"_s},
         u"FILE.pdf"_s,
         u"Stampa la pagina di biglietti nel file PDF indicato, senza aprire la finestra."_s,
         u"Manca il nome del file PDF dopo --pdf."_s},
        {{u"print"_s},
         {},
         u"Stampa la pagina di biglietti sulla stampante predefinita, senza aprire la finestra."_s,
         {}},
        {{u"printer"_s},
         u"NOME"_s,
         u"Con --print: la stampante (coda di stampa) da usare."_s,
         u"Manca il nome della stampante dopo --printer."_s},
    };
    return options;
}

const OptionText& option(const QString& longName)
{
    for (const OptionText& text : optionTexts()) {
        if (text.names.constLast() == longName)
            return text;
    }
    Q_UNREACHABLE();
}

// The option an argument names, in any of the forms the parser takes ("--pdf",
// "-pdf", "--pdf=x.pdf"); null for an argument that names none of them.
const OptionText* optionNamed(const QString& argument)
{
    if (!argument.startsWith(u'-') || argument == u"-"_s || argument == u"--"_s)
        return nullptr;
    const QString name = argument.mid(argument.startsWith(u"--"_s) ? 2 : 1).section(u'=', 0, 0);
    for (const OptionText& text : optionTexts()) {
        if (text.names.contains(name))
            return &text;
    }
    return nullptr;
}

// Qt's own options, as Qt 6.4 takes them from the command line of every program
// (QCoreApplication, QGuiApplication, the X11 platform, QApplication): "-name" or
// "--name", the value in the next argument whatever it is, or for a few after "=".
struct QtOption {
    QLatin1StringView name;
    bool takesValue;
    bool valueAfterEquals;  // "-style=Fusion" as well as "-style Fusion"
};

constexpr QtOption kQtOptions[] = {
    {"qmljsdebugger"_L1, true, true},
    {"platformpluginpath"_L1, true, false},
    {"platform"_L1, true, false},
    {"platformtheme"_L1, true, false},
    {"qwindowgeometry"_L1, true, false},
    {"qwindowtitle"_L1, true, false},
    {"qwindowicon"_L1, true, false},
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // X11's, which Qt's X11 platform takes.
    {"geometry"_L1, true, false},
    {"title"_L1, true, false},
    {"icon"_L1, true, false},
    {"display"_L1, true, false},
    {"name"_L1, true, false},
    {"visual"_L1, true, false},
    {"nograb"_L1, false, false},
    {"dograb"_L1, false, false},
#endif
    {"plugin"_L1, true, false},
    {"reverse"_L1, false, false},
    {"session"_L1, true, false},
    {"testability"_L1, false, false},
    {"style"_L1, true, true},
    {"stylesheet"_L1, true, true},
    {"widgetcount"_L1, false, false},
    {"qdevel"_L1, false, false},
    {"qdebug"_L1, false, false},
};

// The Qt option `argument` is, with `inlineValue` set when its value is in it.
const QtOption* qtOptionNamed(const QString& argument, bool& inlineValue)
{
    if (argument.size() < 2 || argument[0] != u'-')
        return nullptr;
    const QStringView name = QStringView(argument).mid(argument.startsWith(u"--"_s) ? 2 : 1);
    for (const QtOption& option : kQtOptions) {
        inlineValue = option.valueAfterEquals && name.startsWith(option.name + u'=');
        if (name == option.name || inlineValue)
            return &option;
    }
    return nullptr;
}

QString dashed(const QString& name)
{
    return (name.size() == 1 ? u"-"_s : u"--"_s) + name;
}

// The bytes of an argument as a person can read them: the characters it holds,
// and each byte that is no part of one as \xNN. (Windows hands over text.)
#if !defined(Q_OS_WIN)
QString shownBytes(const QByteArray& bytes)
{
    QString shown;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const qsizetype length = lead < 0x80                    ? 1
                                 : lead >= 0xC2 && lead <= 0xDF ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                : 0;
        const QByteArray piece = bytes.mid(i, length);
        const QString character = QString::fromUtf8(piece);
        if (length > 0 && piece.size() == length && character.toUtf8() == piece && lead >= 0x20 && lead != 0x7F) {
            shown += character;
            i += length;
        } else {
            shown += u"\\x"_s + QString::number(lead, 16).toUpper().rightJustified(2, u'0');
            ++i;
        }
    }
    return shown;
}
#endif

QString optionLabel(const OptionText& option)
{
    QStringList forms;
    for (const QString& name : option.names)
        forms << dashed(name);
    QString label = forms.join(u", "_s);
    if (!option.valueName.isEmpty())
        label += u' ' + option.valueName;
    return label;
}

CommandLine wrong(const QString& problem)
{
    CommandLine command;
    command.mode = CommandLine::Mode::Wrong;
    command.problem = problem;
    return command;
}

}  // namespace

namespace {

// The arguments less Qt's own options, and those options with their values. A
// value of one of the program's options is never taken for an option of Qt's.
struct SplitArguments {
    QStringList own;
    QStringList qt;
    QString qtWithoutValue;  // a Qt option that wants a value and is the last argument
};

SplitArguments splitQtOptions(const QStringList& arguments)
{
    SplitArguments split;
    split.own << arguments.value(0);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (const OptionText* own = optionNamed(argument);
            own && !own->valueName.isEmpty() && !argument.contains(u'=')) {
            split.own << arguments.mid(i, 2);
            ++i;
            continue;
        }
        bool inlineValue = false;
        const QtOption* qt = qtOptionNamed(argument, inlineValue);
        if (!qt) {
            split.own << argument;
            continue;
        }
        split.qt << argument;
        if (!qt->takesValue || inlineValue)
            continue;
        if (i + 1 < arguments.size())
            split.qt << arguments[++i];
        else
            split.qtWithoutValue = argument;
    }
    return split;
}

}  // namespace

CommandLine readCommandLine(const QStringList& allArguments)
{
    const SplitArguments split = splitQtOptions(allArguments);
    const QStringList& arguments = split.own;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionText& text : optionTexts())
        parser.addOption(QCommandLineOption(text.names, text.description, text.valueName));

    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return wrong(u"Opzione sconosciuta: "_s + dashed(parser.unknownOptionNames().constFirst()));
        // The parser stops at an option whose value is missing, which only the last
        // argument can be; or at a value given to an option that takes none.
        if (const OptionText* last = optionNamed(arguments.value(arguments.size() - 1));
            last && !last->valueName.isEmpty() && !arguments.constLast().contains(u'='))
            return wrong(last->noValue);
        for (const QString& argument : arguments.mid(1)) {
            if (const OptionText* named = optionNamed(argument);
                named && named->valueName.isEmpty() && argument.contains(u'='))
                return wrong(u"L'opzione "_s + dashed(named->names.constLast()) + u" non vuole un valore: "_s +
                             argument);
        }
        return wrong(parser.errorText());
    }
    CommandLine command;
    if (parser.isSet(u"help"_s)) {
        command.mode = CommandLine::Mode::Help;
        return command;
    }
    if (parser.isSet(u"version"_s)) {
        command.mode = CommandLine::Mode::Version;
        return command;
    }
    const bool pdf = parser.isSet(u"pdf"_s);
    const bool print = parser.isSet(u"print"_s);
    const QStringList rest = parser.positionalArguments();
    if (pdf && print)
        return wrong(u"--pdf e --print non vanno insieme: una pagina per volta."_s);
    if (parser.isSet(u"printer"_s) && !print)
        return wrong(u"--printer vale solo con --print."_s);
    if (!pdf && !print) {
        // The window, on the data file given (a double click, "Open with", %f).
        if (!split.qtWithoutValue.isEmpty())
            return wrong(u"Manca il valore dopo "_s + split.qtWithoutValue + u'.');
        if (rest.size() > 1)
            return wrong(u"Un solo file di dati, non "_s + QString::number(rest.size()) + u": "_s + rest.join(u' '));
        command.dataFile = rest.value(0);
        command.qtOptions = split.qt;
        return command;
    }
    // A page printed without the window takes no option of the window's.
    if (!split.qt.isEmpty())
        return wrong(u"Opzione sconosciuta: "_s + split.qt.constFirst().section(u'=', 0, 0));
    for (const QString& name : {u"pdf"_s, u"printer"_s}) {
        if (!parser.isSet(name))
            continue;
        const QString value = parser.value(name);
        if (value.isEmpty())
            return wrong(option(name).noValue);
        // "--pdf --print" takes "--print" for the file's name: an option forgotten
        // is far likelier than a file of that name, which "./--print" still names.
        if (value.startsWith(u"--"_s) || optionNamed(value))
            return wrong(
                option(name).noValue.chopped(1) + u": \""_s + value + u"\" è un'opzione."_s +
                (name == u"pdf"_s ? u" Un file con questo nome si indica come ./"_s + value + u'.' : QString()));
    }
    if (rest.size() > 1)
        return wrong(u"Un solo file di dati, non "_s + QString::number(rest.size()) + u": "_s + rest.join(u' '));
    command.mode = pdf ? CommandLine::Mode::Pdf : CommandLine::Mode::Print;
    command.pdf = parser.value(u"pdf"_s);
    command.printer = parser.value(u"printer"_s);
    command.dataFile = rest.value(0);
    return command;
}

CommandLine readCommandLine(int argc, char* argv[])
{
#if defined(Q_OS_WIN)
    // Windows hands its arguments as text, every character of a file name kept; the
    // bytes of argv are the console's code page.
    (void)argc;
    (void)argv;
    return readCommandLine(terminal::arguments());
#else
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        arguments << QString::fromLocal8Bit(bytes);
        // A file's name here is bytes, and Qt holds names as UTF-8 text: bytes that
        // are not would become other characters, and the program would read or
        // write a file of another name.
        if (i > 0 && arguments.constLast().toLocal8Bit() != bytes)
            return wrong(u"Nome non valido: \""_s + shownBytes(bytes) +
                         u"\".\nContiene byte che non sono testo UTF-8 (qui scritti come \\x seguito da due cifre): "
                         u"il programma leggerebbe o scriverebbe un file di nome diverso. Rinominare il file con un "
                         u"nome in UTF-8."_s);
    }
    return readCommandLine(arguments);
#endif
}

QString helpText()
{
    QString text = u"Uso: tessolario [opzioni] [FILE]\n"
                   u"     tessolario --pdf FILE.pdf [FILE]\n"
                   u"     tessolario --print [--printer NOME] [FILE]\n"
                   u"\n"
                   u"Stampa biglietti da visita personali. Senza --pdf e --print apre la finestra del programma;\n"
                   u"con un FILE, la finestra ne carica i dati come Carica.\n"
                   u"\n"
                   u"Opzioni:\n"_s;
    for (const OptionText& option : optionTexts())
        text += u"  "_s + optionLabel(option).leftJustified(20) + u"  "_s + option.description + u'\n';
    text += u"\n"
            u"Argomenti:\n"
            u"  FILE                  un file di dati personali (.tsl, o Tessola.ini); senza, il file dei dati\n"
            u"                        che il programma legge all'avvio.\n"
            u"\n"
            u"La finestra accetta anche le opzioni comuni a tutti i programmi Qt, come -style NOME,\n"
            u"-stylesheet FILE.qss, -platform NOME, -reverse, -qwindowgeometry LxA+X+Y e -widgetcount.\n"_s;
    return text;
}

QString versionText()
{
    return job::texts::programTitle() + u' ' + QString::fromLatin1(program_info::kVersion) + u'\n' + u"by "_s +
           QString::fromUtf8(program_info::kAuthorCredit) + u'\n' + QString::fromUtf8(program_info::kCopyrightNotice) +
           u'\n';
}

QString terminalText(QString text)
{
    text.replace(u'\r', u'\n');
    if (!text.endsWith(u'\n'))
        text += u'\n';
    return text;
}

QString dataSource(const CommandLine& command, const QString& programFolder, const QString& userFolder,
                   QStringList& dataFiles, QString& missing)
{
    // What the window would show at start-up; nothing is made or written.
    const data::DefaultDataFile place = data::locateDefaultDataFile(programFolder, userFolder);
    QString source = command.dataFile;
    if (source.isEmpty()) {
        source = place.startUpFile;
        if (source.isEmpty()) {
            missing = u"Il file dei dati non esiste:\n"_s + place.path + u'\n';
            return {};
        }
    }
    // The file read and the default data file, by whatever name, stay data files.
    dataFiles = {source, place.path, place.startUpFile};
    return source;
}

CommandResult runCommand(const CommandLine& command, const QString& programFolder, const QString& userFolder)
{
    if (command.mode == CommandLine::Mode::Help)
        return {kExitDone, helpText(), {}};
    if (command.mode == CommandLine::Mode::Version)
        return {kExitDone, versionText(), {}};
    if (command.mode == CommandLine::Mode::Wrong)
        return {kExitUsage, {}, command.problem + u"\n\n"_s + helpText()};
    Q_ASSERT(command.mode == CommandLine::Mode::Pdf);

    QStringList dataFiles;
    QString missing;
    const QString source = dataSource(command, programFolder, userFolder, dataFiles, missing);
    if (source.isEmpty())
        return {kExitFailed, {}, missing};
    const QString failed = printToPdf(source, command.pdf, dataFiles);
    if (!failed.isEmpty())
        return {kExitFailed, {}, terminalText(failed)};
    return {};
}

void writeResult(const CommandResult& result)
{
    terminal::write(terminal::Stream::Output, result.out);
    terminal::write(terminal::Stream::Error, result.err);
}

}  // namespace command_line
