#include "print_job.h"

#include "job_texts.h"
#include "pdf_page.h"
#include "qt_printer_surface.h"
#include "sheet.h"
#include "spooler.h"
#include "spooler_report.h"

#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <mutex>

namespace job {

using namespace Qt::Literals::StringLiterals;

namespace {

PrintOutcome failed(QString text)
{
    return {PrintOutcome::Status::Failed, std::move(text), {}};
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
PrintOutcome sendToSpooler(printing::QtPrinterSurface& surface, QPrinter& printer, const printing::CardPage& page,
                           data::Linea& linea, const SpoolerWait& whileSpoolerWorks)
{
    struct Drawn {
        std::mutex mutex;
        bool done = false;
        data::Linea linea;
        printing::QtPrinterSurface::FontSettings font;
    };
    const auto drawn = std::make_shared<Drawn>();
    const printing::spooler::DrawPage draw =
        [drawn, page, font = surface.fontSettings()](QPrinter& own, const std::function<void()>& betweenCards) {
            printing::QtPrinterSurface onOwn;
            const printing::QtPrinterSurface::DrawingOn drawing(onOwn, own);
            onOwn.setFontSettings(font);
            data::Linea lines;
            printing::printCards(onOwn, page.R, page.C, page.campi, page.art, lines, betweenCards);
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
                           const printing::CardPage& page, data::Linea& linea,
                           const std::function<void()>& betweenCards, const SpoolerWait& whileSpoolerWorks)
{
    // Laid out on the printer's sheet as measured, its origin at the corner of the
    // printable area; the spooler is asked to put it on the sheet as it is.
    const QByteArray pdf =
        printing::pagePdf(surface, printer.pageLayout(), printer.docName(), page, linea, betweenCards);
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

PrintTarget PrintTarget::chosenOn(QPrinter& printer)
{
    const bool grey = printer.colorMode() == QPrinter::GrayScale;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return {nullptr, printer.outputFileName(), grey};
    return {&printer, {}, grey};
}

PrintOutcome printPage(printing::QtPrinterSurface& surface, const PrintTarget& target, const printing::CardPage& page,
                       data::Linea& linea, const FitQuestion& fits, const std::function<void()>& betweenCards,
                       const SpoolerWait& whileSpoolerWorks)
{
    // A PDF file holds the whole sheet: nothing of the page is lost there.
    const printing::CardPage shown = shownPage(page, target.grey);
    if (!target.printer)
        return printToPdfFile(surface, target.pdfFile, target.dataFiles, shown, linea, betweenCards);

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
        const printing::MeasuredPage measured = printing::measurePage(surface, page);
        lost = paper ? noA4Report(printer.printerName(), *paper)
                     : notFittingReport(printing::checkFit(measured, surface.printableArea(), surface.sheet()),
                                        printer.printerName());
    }
    PrintOutcome outcome;
    if (fits) {
        if (!lost.isEmpty() && !fits(printAnywayQuestion(lost)))
            return {PrintOutcome::Status::Declined, {}, {}};
    } else if (!lost.isEmpty()) {
        outcome.warning = lost + u"\r\r"_s + texts::text(texts::kFitSentAnyway);
    }

    if (printing::spooler::available()) {
#if defined(Q_OS_WIN)
        // What the dialog chose is in the printer's own settings there.
        PrintOutcome sent = sendToSpooler(surface, printer, shown, linea, whileSpoolerWorks);
#else
        PrintOutcome sent =
            sendToSpooler(surface, printer, target.chosenInDialog, shown, linea, betweenCards, whileSpoolerWorks);
#endif
        // What the printer cannot print of a page that went, or that waits to go.
        if (sent.status != PrintOutcome::Status::Failed)
            sent.warning = outcome.warning;
        return sent;
    }
    const printing::QtPrinterSurface::DrawingOn onPrinter(surface, printer);
    // Qt's print engine greys the page itself.
    printing::printCards(surface, page.R, page.C, page.campi, page.art, linea, betweenCards);
    if (const QString failure = printerFailure(printer, surface); !failure.isEmpty())
        return failed(failure);
    return outcome;
}

}  // namespace job
