#include "print_job.h"

#include "file_replace.h"
#include "pdf_page.h"
#include "qt_printer_surface.h"
#include "sheet.h"
#include "spooler.h"
#include "spooler_report.h"
#include "text_lines.h"
#include "window_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace app {

using namespace Qt::Literals::StringLiterals;

namespace {


// Millimetres as the user reads them: one decimal, a comma; a loss is never 0,0.
QString millimetres(double mm)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(std::max(std::round(mm * 10), 1.0) / 10, 'f', 1);
}

// "a", "a e b", "a, b e c".
QString listed(const QStringList& items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + texts::text(texts::kFitAnd) + items.back();
}

}  // namespace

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

QString notFittingText(const printing::FitReport& report, const QString& printerName)
{
    const QString lost = notFittingReport(report, printerName);
    return lost.isEmpty() ? lost : lost + QStringLiteral("\r\r") + texts::text(texts::kFitQuestion);
}

QString notFittingReport(const printing::FitReport& report, const QString& printerName)
{
    if (report.fits())
        return {};
    struct Side {
        double beyond;   // past the printable area
        double off;      // of that, past the sheet's edge
        const char* past;
        const char* offPart;
    };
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
        allOff = allOff && millimetres(side.off) == millimetres(side.beyond);
    }
    QStringList lines;
    if (allOff && !past.isEmpty())
        lines << texts::text(texts::kFitOffSheet).arg(printerName, listed(past));
    else if (off.isEmpty())
        lines << texts::text(texts::kFitPrinter).arg(printerName, listed(past));
    else
        lines << texts::text(texts::kFitPrinter).arg(printerName, listed(past)) + QLatin1Char(' ') +
                     texts::text(texts::kFitOffSheetPart).arg(listed(off));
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
        const char* which = row.row == report.rowCount && report.rowCount > 1 ? texts::kFitLastRow : texts::kFitRow;
        lines << texts::text(which).arg(row.row) + listed(lost);
    }
    return lines.join(QLatin1Char('\r'));
}

namespace {

PrintOutcome failed(QString text)
{
    return {PrintOutcome::Status::Failed, std::move(text), {}};
}

// The page in memory, then in place in one step: no one else can reach the file
// before it is whole, and a disk that fills up leaves the old file as it was.
PrintOutcome printToPdfFile(printing::QtPrinterSurface& surface, const PrintTarget& target, const CardPage& page,
                            const printing::CardArt& art, data::Linea& linea,
                            const std::function<void()>& betweenCards)
{
    const QString& pdf = target.pdfFile;
    if (QString refused = pdfRefusal(pdf, target.dataFiles); !refused.isEmpty())
        return {PrintOutcome::Status::Refused, std::move(refused), {}};
    // What would refuse the file (a folder that is missing or closed, a file made
    // read-only) is said before the page is built.
    if (const data::Outcome replaceable = data::checkReplaceable(pdf); !replaceable)
        return failed(replaceable.message);
    const QByteArray bytes = printing::pagePdf(surface, printing::pdfFileLayout(), texts::programTitle(), page.R,
                                               page.C, page.values.campi, art, linea, betweenCards);
    if (bytes.isEmpty())
        return failed(data::writeFailure(QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath()),
                                         texts::text(texts::kPdfNotMade))
                          .message);
    if (const data::Outcome written = data::replaceFile(pdf, bytes); !written)
        return failed(written.message);
    return {};
}

// Where Qt's print engine sends the page itself (no spooler library): what to
// tell when it could not, empty when it did.
QString printerFailure(const QPrinter& printer, const printing::QtPrinterSurface& surface)
{
    if (!surface.lastDocumentFailed())
        return {};
    return texts::text(texts::kPrinterFailed) + u"\r\r"_s + printer.printerName();
}

void whileSpooler(const SpoolerWait& wait, const std::function<void()>& work)
{
    if (wait)
        wait(work);
    else
        work();
}

// A paper by the name people know it by, or its size.
QString paperName(const QSizeF& mm)
{
    const QPageSize size(mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    if (size.id() != QPageSize::Custom)
        return size.name();
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    return italian.toString(mm.width(), 'f', 1) + u" × "_s + italian.toString(mm.height(), 'f', 1) + u" mm"_s;
}

// When the printer has no A4 paper, the paper it has. Qt gives a paper the printer
// lacks margins of zero, so without A4 the printable area says nothing. Asked of
// the spooler itself, within its time limit, where the program talks to it; Qt
// would wait for it for as long as it takes.
// `silent` tells a spooler that fell silent at the question.
std::optional<QString> missingA4(const QPrinter& printer, const SpoolerWait& wait, QString& silent)
{
    if (printing::spooler::available()) {
        printing::spooler::Papers papers;
        const QString name = printer.printerName();  // the spooler's work runs on a thread of its own
        whileSpooler(wait, [&] { papers = printing::spooler::papersOf(name); });
        if (!papers.answered) {
            printing::spooler::JobReport report;
            report.outcome = printing::spooler::JobReport::Outcome::Unreachable;
            report.where = papers.where;
            silent = jobReportText(report, name);
        }
        if (!papers.known || papers.a4)
            return std::nullopt;
        return paperName(papers.defaultSize);
    }
    const QPrinterInfo info(printer);
    const QList<QPageSize> sizes = info.supportedPageSizes();
    const auto isA4 = [](const QPageSize& size) { return size.id() == printing::a4::kPageSizeId; };
    if (info.isNull() || sizes.isEmpty() || std::any_of(sizes.begin(), sizes.end(), isA4))
        return std::nullopt;
    return info.defaultPageSize().isValid() ? info.defaultPageSize().name() : sizes.front().name();
}

// The card's art as the page shows it: in shades of grey when "Scala di grigi" is
// chosen in the dialog (the pictures are the page's only colours), greyed as Qt's own
// PDF output greys a page. Held where it is made: the card's art refers to the pictures.
struct ArtOnPage {
    ArtOnPage(const printing::CardArt& art, bool grey)
        : pictureCG(grey ? printing::inGrey(art.pictureCG) : art.pictureCG),
          pictureCN(grey ? printing::inGrey(art.pictureCN) : art.pictureCN),
          card{pictureCG, pictureCN, art.credit}
    {
    }
    ArtOnPage(const ArtOnPage&) = delete;
    ArtOnPage& operator=(const ArtOnPage&) = delete;

    QImage pictureCG;
    QImage pictureCN;
    printing::CardArt card;
};

// What became of a page the spooler was given, as the user is told it.
PrintOutcome spoolerOutcome(const printing::spooler::JobReport& report, const QString& name)
{
    const QString text = jobReportText(report, name);
    using Outcome = printing::spooler::JobReport::Outcome;
    // The spooler has the page, or may have it: it may still come out.
    if (report.outcome == Outcome::Waiting || report.outcome == Outcome::OutOfReach ||
        report.outcome == Outcome::MayPrint)
        return {PrintOutcome::Status::Waiting, text, {}};
    if (!text.isEmpty())
        return failed(text);
    return {};
}

#if defined(Q_OS_WIN)
// Windows' printers take the page as Qt's print engine draws it, and the engine
// reaches the spooler while it draws: the page is drawn on the spooler's own
// thread, on a surface and a printer of its own, with card lines of its own, so
// that a spooler that hangs holds nothing of the caller's. The card lines and the
// font the next page's name split is measured in come back once it is done.
PrintOutcome sendToSpooler(printing::QtPrinterSurface& surface, QPrinter& printer, const CardPage& page,
                           const ArtOnPage& art, data::Linea& linea, const SpoolerWait& whileSpoolerWorks)
{
    struct Drawn {
        std::mutex mutex;
        bool done = false;
        data::Linea linea;
        printing::QtPrinterSurface::FontSettings font;
    };
    const auto drawn = std::make_shared<Drawn>();
    const printing::spooler::DrawPage draw = [drawn, page, font = surface.fontSettings(), pictureCG = art.pictureCG,
                                              pictureCN = art.pictureCN, credit = art.card.credit](
                                                 QPrinter& own, const std::function<void()>& betweenCards) {
        printing::QtPrinterSurface onOwn(own);
        onOwn.setFontSettings(font);
        data::Linea lines;
        printing::printCards(onOwn, page.R, page.C, page.values.campi, {pictureCG, pictureCN, credit}, lines,
                             betweenCards);
        const std::lock_guard lock(drawn->mutex);
        drawn->done = true;
        drawn->linea = lines;
        drawn->font = onOwn.fontSettings();
        return !onOwn.lastDocumentFailed();
    };
    const QString name = printer.printerName();
    printing::spooler::JobReport report;
    whileSpooler(whileSpoolerWorks, [&] { report = printing::spooler::printDrawn(printer, draw); });
    {
        const std::lock_guard lock(drawn->mutex);
        if (drawn->done) {
            linea = drawn->linea;
            surface.setFontSettings(drawn->font);
        }
    }
    // Qt's print engine gives no reason of the spooler's for a page it could not hand over.
    if (report.outcome == printing::spooler::JobReport::Outcome::Refused && report.reason.isEmpty())
        return failed(texts::text(texts::kPrinterFailed) + u"\r\r"_s + name);
    return spoolerOutcome(report, name);
}
#else
// The page as a PDF to the spooler, and what became of it.
PrintOutcome sendToSpooler(printing::QtPrinterSurface& surface, QPrinter& printer, bool chosenInDialog,
                           const CardPage& page,
                           const printing::CardArt& art, data::Linea& linea,
                           const std::function<void()>& betweenCards, const SpoolerWait& whileSpoolerWorks)
{
    // Laid out on the printer's sheet as measured, its origin at the corner of the
    // printable area; the spooler is asked to put it on the sheet as it is.
    const QByteArray pdf = printing::pagePdf(surface, printer.pageLayout(), printer.docName(), page.R, page.C,
                                             page.values.campi, art, linea, betweenCards);
    const QString name = printer.printerName();  // the spooler's work runs on a thread of its own
    const QString title = printer.docName();
    if (pdf.isEmpty())
        return failed(texts::text(texts::kPrinterFailed) + u"\r\r"_s + name);
    const std::vector<printing::spooler::JobOption> options =
        chosenInDialog ? printing::spooler::cardPageOptions(printer)
                       : printing::spooler::cardPageOptions({}, 1, false, {});
    printing::spooler::JobReport report;
    whileSpooler(whileSpoolerWorks, [&] { report = printing::spooler::printPdf(name, title, pdf, options); });
    return spoolerOutcome(report, name);
}
#endif

}  // namespace

std::optional<CardPage> cardPage(const data::PersonalData& values, QString& problem)
{
    CardPage page{values, printing::leadingNumber(values.righe), printing::leadingNumber(values.colonne)};
    // Zero rows or columns would divide by zero, a huge number would keep the
    // program building one page for hours.
    problem = layoutProblem(values.righe, page.R, values.colonne, page.C);
    if (!problem.isEmpty())
        return std::nullopt;
    return page;
}

PrintTarget PrintTarget::chosenOn(QPrinter& printer)
{
    const bool grey = printer.colorMode() == QPrinter::GrayScale;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return {nullptr, printer.outputFileName(), grey};
    return {&printer, {}, grey};
}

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
    if (!existing.isFile() || existing.size() == 0)
        return {};
    QFile file(pdf);
    if (file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-")
        return {};
    return data::writeFailure(shown, texts::text(texts::kPdfOverOtherFile)).message;
}

QString noA4Report(const QString& printerName, const QString& paper)
{
    return texts::text(texts::kNoA4).arg(printerName, paper) + u"\r\r"_s + texts::text(texts::kNoA4TrueSize);
}

PrintOutcome printPage(printing::QtPrinterSurface& surface, const PrintTarget& target, const CardPage& page,
                       const printing::CardArt& art, data::Linea& linea, const FitQuestion& fits,
                       const std::function<void()>& betweenCards, const SpoolerWait& whileSpoolerWorks)
{
    // A PDF file holds the whole sheet: nothing of the page is lost there.
    const ArtOnPage shown(art, target.grey);
    if (!target.printer)
        return printToPdfFile(surface, target, page, shown.card, linea, betweenCards);

    QPrinter& printer = *target.printer;
    QString silent;
    const std::optional<QString> paper = missingA4(printer, whileSpoolerWorks, silent);
    if (!silent.isEmpty())
        return failed(silent);
    QString lost;
    {
        const printing::QtPrinterSurface::DrawingOn onPrinter(surface, printer);
        // Measuring sets the surface up for the page first: the printable area is
        // then that of an A4 portrait sheet on the chosen printer, with its margins.
        const printing::MeasuredPage measured =
            printing::measurePage(surface, page.R, page.C, page.values.campi, art);
        lost = paper ? noA4Report(printer.printerName(), *paper)
                     : notFittingReport(printing::checkFit(measured, surface.printableArea(), surface.sheet()),
                                        printer.printerName());
    }
    PrintOutcome outcome;
    if (fits) {
        if (!lost.isEmpty() && !fits(lost + u"\r\r"_s + texts::text(texts::kFitQuestion)))
            return {PrintOutcome::Status::Declined, {}, {}};
    } else if (!lost.isEmpty()) {
        outcome.warning = lost + u"\r\r"_s + texts::text(texts::kFitSentAnyway);
    }

    if (printing::spooler::available()) {
#if defined(Q_OS_WIN)
        // What the dialog chose is in the printer's own settings there.
        PrintOutcome sent = sendToSpooler(surface, printer, page, shown, linea, whileSpoolerWorks);
#else
        PrintOutcome sent = sendToSpooler(surface, printer, target.chosenInDialog, page, shown.card, linea,
                                          betweenCards, whileSpoolerWorks);
#endif
        // What the printer cannot print of a page that went, or that waits to go.
        if (sent.status != PrintOutcome::Status::Failed)
            sent.warning = outcome.warning;
        return sent;
    }
    const printing::QtPrinterSurface::DrawingOn onPrinter(surface, printer);
    printing::printCards(surface, page.R, page.C, page.values.campi, art, linea, betweenCards);
    if (const QString failure = printerFailure(printer, surface); !failure.isEmpty())
        return failed(failure);
    return outcome;
}

}  // namespace app
