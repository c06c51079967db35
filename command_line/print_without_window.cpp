#include "print_without_window.h"

#include "card_art.h"
#include "data_file.h"
#include "job_texts.h"
#include "page_job.h"
#include "qt_printer_surface.h"
#include "qt_setup.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTranslator>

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

}  // namespace

int runWithoutWindow(char* argv[], const RunWithoutWindow& run)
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
    const CommandResult result =
        run(QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    writeResult(result);
    return result.status;
}

int printWithoutWindow(char* argv[], const CommandLine& command)
{
    return runWithoutWindow(argv, [&](const QString& programFolder, const QString& userFolder) {
        return runCommand(command, programFolder, userFolder);
    });
}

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

}  // namespace command_line
