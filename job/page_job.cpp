/*
 * Turns typed values into a page of cards, words the reasons a page cannot be printed as it is,
 * and writes a page into a PDF file. cardPage comes first, since it yields a page only when both
 * layout numbers are accepted; printToPdfFile and shownPage then work on such a page. The
 * functions that look for a problem return its text, and an empty string when there is none. No
 * state is kept here between calls.
 */
#include "page_job.h"

#include "file_replace.h"
#include "job_texts.h"
#include "pdf_page.h"
#include "qt_printer_surface.h"
#include "text_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace job {

using namespace Qt::Literals::StringLiterals;

namespace {

// Millimetres as the user reads them: one decimal, a comma; a loss is never 0,0.
QString millimetres(double mm)
{
    // Rounds to whole tenths before dividing back: 12.34 becomes 123 and reads "12,3", while 0.04
    // rounds to 0, is raised to 1 and reads "0,1".
    return QLocale(QLocale::Italian, QLocale::Italy).toString(std::max(std::round(mm * 10), 1.0) / 10, 'f', 1);
}

// "a", "a e b", "a, b e c".
QString listed(const QStringList& items)
{
    // Also catches the empty list, on which back() below would be undefined.
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + texts::text(texts::kFitAnd) + items.back();
}

}  // namespace

// Tests both values before returning, so two wrong ones are reported together: 0 rows and 101
// columns give two lines, then the accepted range once. The quotes hold the text as typed, not the
// number read from it.
QString layoutProblem(const QString& righe, double R, const QString& colonne, double C)
{
    QStringList lines;
    if (!printing::acceptedLayoutValue(R))
        lines << texts::text(texts::kRowsInvalid) + QLatin1Char('"') + righe + QStringLiteral("\".");
    if (!printing::acceptedLayoutValue(C))
        lines << texts::text(texts::kColumnsInvalid) + QLatin1Char('"') + colonne + QStringLiteral("\".");
    if (lines.isEmpty())
        return {};
    lines << texts::text(texts::kLayoutRange);
    return lines.join(QLatin1Char('\r'));
}

QString printAnywayQuestion(const QString& lost)
{
    // An empty report stays empty, so the question is never asked without a loss to show.
    return lost.isEmpty() ? lost : lost + QStringLiteral("\r\r") + texts::text(texts::kFitQuestion);
}

QString notFittingReport(const printing::FitReport& report, const QString& printerName)
{
    if (report.fits())
        return {};
    struct Side {
        double beyond;  // past the printable area
        double off;     // of that, past the sheet's edge
        const char* past;
        const char* offPart;
    };
    // The order here is the order in which the sides are named in the sentence.
    const Side sides[] = {{report.beyondBottom, report.offBottom, texts::kFitBottom, texts::kFitOffBottom},
                          {report.beyondRight, report.offRight, texts::kFitRight, texts::kFitOffRight},
                          {report.beyondTop, report.offTop, texts::kFitTop, texts::kFitOffTop},
                          {report.beyondLeft, report.offLeft, texts::kFitLeft, texts::kFitOffLeft}};
    QStringList past;
    QStringList off;
    // Where the printable area reaches the sheet's edge, all that runs past it is
    // off the sheet: said as such, once.
    bool allOff = true;
    for (const Side& side : sides) {
        if (side.beyond <= 0)
            continue;
        past << texts::text(side.past).arg(millimetres(side.beyond));
        if (side.off > 0)
            off << texts::text(side.offPart).arg(millimetres(side.off));
        // Compared as the user will read them: 5.04 beyond and 4.96 off both show "5,0", and
        // calling one a part of the other would make no sense. One side that differs is enough to
        // clear the flag.
        allOff = allOff && millimetres(side.off) == millimetres(side.beyond);
    }
    QStringList lines;
    // allOff is still true when no side was counted, hence the second test. Name and list go into
    // a single arg call, so a "%2" inside a printer's name is not taken for a placeholder.
    if (allOff && !past.isEmpty())
        lines << texts::text(texts::kFitOffSheet).arg(printerName, listed(past));
    else if (off.isEmpty())
        lines << texts::text(texts::kFitPrinter).arg(printerName, listed(past));
    else
        lines << texts::text(texts::kFitPrinter).arg(printerName, listed(past)) + QLatin1Char(' ') +
                     texts::text(texts::kFitOffSheetPart).arg(listed(off));
    // The empty entry becomes a blank line once the lines are joined.
    lines << QString() << texts::text(texts::kFitLost);
    for (const printing::FitReport::RowLoss& row : report.rows) {
        QStringList lost;
        if (row.cardLines == 1)
            lost << texts::text(texts::kFitOneLine);
        else if (row.cardLines > 1)
            lost << texts::text(texts::kFitLines).arg(row.cardLines);
        if (row.logos == 1)
            lost << texts::text(texts::kFitOneLogo);
        else if (row.logos > 1)
            lost << texts::text(texts::kFitLogos);
        if (row.credit)
            lost << texts::text(texts::kFitCredit);
        if (row.cutMarks)
            lost << texts::text(texts::kFitCutMarks);
        // Rows count from 1. With 8 rows, row 8 is named as the last; on a page of a single row
        // that wording is avoided.
        const char* which = row.row == report.rowCount && report.rowCount > 1 ? texts::kFitLastRow : texts::kFitRow;
        lines << texts::text(which).arg(row.row) + listed(lost);
    }
    return lines.join(QLatin1Char('\r'));
}
namespace {

// For a file or page that could not be made; printToPdfFile keeps Refused for what pdfRefusal
// turns down.
PrintOutcome failed(QString text)
{
    return {PrintOutcome::Status::Failed, std::move(text), {}};
}

}  // namespace

// Sets problem on every call, emptying it on success, so text left from an earlier call does not
// survive. Text after a number is ignored: "3x" counts as 3.
std::optional<printing::CardPage> cardPage(const data::PersonalData& values, const printing::CardArt& art,
                                           QString& problem)
{
    const printing::CardPage page{values.campi, printing::leadingNumber(values.righe),
                                  printing::leadingNumber(values.colonne), art};
    // Zero rows or columns would divide by zero, a huge number would keep the
    // program building one page for hours.
    problem = layoutProblem(values.righe, page.R, values.colonne, page.C);
    if (!problem.isEmpty())
        return std::nullopt;
    return page;
}

// Returns an empty string when the PDF may be written. Data files are compared first, so one of
// them is refused with its own reason even when it is empty or itself begins like a PDF.
QString pdfRefusal(const QString& pdf, const QStringList& dataFiles)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath());
    for (const QString& dataFile : dataFiles) {
        if (!dataFile.isEmpty() && data::sameExistingFile(pdf, dataFile))
            return data::writeFailure(shown, texts::text(texts::kPdfOverDataFile)).message;
    }
    // A page of cards begins as every PDF does; a file that cannot be read cannot be
    // shown to be one either.
    const QFileInfo existing(pdf);
    // A name not in use, or a file of zero bytes, has no content to lose.
    if (!existing.isFile() || existing.size() == 0)
        return {};
    QFile file(pdf);
    // A file shorter than five bytes gives a shorter read, which does not match and is refused.
    if (file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-")
        return {};
    return data::writeFailure(shown, texts::text(texts::kPdfOverOtherFile)).message;
}

QString noA4Report(const QString& printerName, const QString& paper)
{
    return texts::text(texts::kNoA4).arg(printerName, paper) + u"\r\r"_s + texts::text(texts::kNoA4TrueSize);
}

// The order matters: both checks on the target run before the page is built, and the target is
// replaced only once the complete PDF is in memory. A build that fails therefore leaves an
// existing file as it was.
PrintOutcome printToPdfFile(printing::QtPrinterSurface& surface, const QString& pdf, const QStringList& dataFiles,
                            const printing::CardPage& page, data::Linea& linea,
                            const std::function<void()>& betweenCards)
{
    if (QString refused = pdfRefusal(pdf, dataFiles); !refused.isEmpty())
        return {PrintOutcome::Status::Refused, std::move(refused), {}};
    // What would refuse the file (a folder that is missing or closed, a file made
    // read-only) is said before the page is built.
    if (const data::Outcome replaceable = data::checkReplaceable(pdf); !replaceable)
        return failed(replaceable.message);
    const QByteArray bytes =
        printing::pagePdf(surface, printing::pdfFileLayout(), texts::programTitle(), page, linea, betweenCards);
    if (bytes.isEmpty())
        return failed(data::writeFailure(QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath()),
                                         texts::text(texts::kPdfNotMade))
                          .message);
    // Tested again although checkReplaceable passed, because the folder or the file can change
    // while the page is being built.
    if (const data::Outcome written = data::replaceFile(pdf, bytes); !written)
        return failed(written.message);
    return {};
}

// Works on a copy, so the caller's page keeps its colours for printing. Only the two pictures are
// converted; the other members pass through unchanged.
printing::CardPage shownPage(const printing::CardPage& page, bool grey)
{
    printing::CardPage shown = page;
    if (grey) {
        shown.art.pictureCG = printing::inGrey(page.art.pictureCG);
        shown.art.pictureCN = printing::inGrey(page.art.pictureCN);
    }
    return shown;
}

}  // namespace job
