#include "print_job.h"

#include "file_replace.h"
#include "pdf_page.h"
#include "qt_printer_surface.h"
#include "spooler.h"
#include "spooler_report.h"
#include "text_lines.h"
#include "window_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace app {

using namespace Qt::Literals::StringLiterals;

namespace {

// A text of window_texts.h, which are UTF-8.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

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
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + text(texts::kFitAnd) + items.back();
}

}  // namespace

QString layoutProblem(const QString& righe, double R, const QString& colonne, double C)
{
    QStringList lines;
    if (!printing::acceptedLayoutValue(R))
        lines << text(texts::kRowsInvalid) + QLatin1Char('"') + righe + QStringLiteral("\".");
    if (!printing::acceptedLayoutValue(C))
        lines << text(texts::kColumnsInvalid) + QLatin1Char('"') + colonne + QStringLiteral("\".");
    if (lines.isEmpty())
        return {};
    lines << text(texts::kLayoutRange);
    return lines.join(QLatin1Char('\r'));
}

QString notFittingText(const printing::FitReport& report, const QString& printerName)
{
    const QString lost = notFittingReport(report, printerName);
    return lost.isEmpty() ? lost : lost + QStringLiteral("\r\r") + text(texts::kFitQuestion);
}

QString notFittingReport(const printing::FitReport& report, const QString& printerName)
{
    if (report.fits())
        return {};
    QStringList sides;
    const std::pair<double, const char*> beyond[] = {{report.beyondBottom, texts::kFitBottom},
                                                     {report.beyondRight, texts::kFitRight},
                                                     {report.beyondTop, texts::kFitTop},
                                                     {report.beyondLeft, texts::kFitLeft}};
    for (const auto& [mm, side] : beyond) {
        if (mm > 0)
            sides << text(side).arg(millimetres(mm));
    }
    QStringList lines;
    // Ink past a printable area that reaches the sheet's edge falls off the sheet.
    lines << (sides.isEmpty() ? text(texts::kFitOffSheet).arg(printerName)
                              : text(texts::kFitPrinter).arg(printerName, listed(sides)))
          << QString() << text(texts::kFitLost);
    for (const printing::FitReport::RowLoss& row : report.rows) {
        QStringList lost;
        if (row.cardLines == 1)
            lost << text(texts::kFitOneLine);
        else if (row.cardLines > 1)
            lost << text(texts::kFitLines).arg(row.cardLines);
        if (row.logos == 1)
            lost << text(texts::kFitOneLogo);
        else if (row.logos > 1)
            lost << text(texts::kFitLogos);
        if (row.credit)
            lost << text(texts::kFitCredit);
        if (row.cutMarks)
            lost << text(texts::kFitCutMarks);
        const char* which = row.row == report.rowCount && report.rowCount > 1 ? texts::kFitLastRow : texts::kFitRow;
        lines << text(which).arg(row.row) + listed(lost);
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
PrintOutcome printToPdfFile(printing::QtPrinterSurface& surface, const QString& pdf, const CardPage& page,
                            const printing::CardArt& art, data::Linea& linea,
                            const std::function<void()>& betweenCards)
{
    // What would refuse the file (a folder that is missing or closed, a file made
    // read-only) is said before the page is built.
    if (const data::Outcome replaceable = data::checkReplaceable(pdf); !replaceable)
        return failed(replaceable.message);
    const QByteArray bytes = printing::pagePdf(surface, printing::pdfFileLayout(), texts::programTitle(), page.R,
                                               page.C, page.values.campi, art, linea, betweenCards);
    if (bytes.isEmpty())
        return failed(data::writeFailure(QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath()),
                                         u"Il file PDF non è stato creato."_s)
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
    return text(texts::kPrinterFailed) + u"\r\r"_s + printer.printerName();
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
std::optional<QString> missingA4(const QPrinter& printer, const SpoolerWait& wait)
{
    if (printing::spooler::available()) {
        printing::spooler::Papers papers;
        whileSpooler(wait, [&] { papers = printing::spooler::papersOf(printer.printerName()); });
        if (!papers.known || papers.a4)
            return std::nullopt;
        return paperName(papers.defaultSize);
    }
    const QPrinterInfo info(printer);
    const QList<QPageSize> sizes = info.supportedPageSizes();
    if (info.isNull() || sizes.isEmpty() ||
        std::any_of(sizes.begin(), sizes.end(), [](const QPageSize& size) { return size.id() == QPageSize::A4; }))
        return std::nullopt;
    return info.defaultPageSize().isValid() ? info.defaultPageSize().name() : sizes.front().name();
}

// The page as a PDF to the spooler, and what became of it.
PrintOutcome sendToSpooler(printing::QtPrinterSurface& surface, QPrinter& printer, const CardPage& page,
                           const printing::CardArt& art, data::Linea& linea,
                           const std::function<void()>& betweenCards, const SpoolerWait& whileSpoolerWorks)
{
    // Laid out on the printer's sheet as measured, its origin at the corner of the
    // printable area; the spooler is asked to put it on the sheet as it is.
    // "Scala di grigi" chosen in the dialog: the pictures are the page's only
    // colours, greyed as Qt's own PDF output for a printer greys them.
    const bool grey = printer.colorMode() == QPrinter::GrayScale;
    const QImage greyCG = grey ? printing::inGrey(art.pictureCG) : QImage();
    const QImage greyCN = grey ? printing::inGrey(art.pictureCN) : QImage();
    const printing::CardArt greyArt{greyCG, greyCN, art.credit};
    const QByteArray pdf = printing::pagePdf(surface, printer.pageLayout(), printer.docName(), page.R, page.C,
                                             page.values.campi, grey ? greyArt : art, linea, betweenCards);
    if (pdf.isEmpty())
        return failed(text(texts::kPrinterFailed) + u"\r\r"_s + printer.printerName());
    const std::vector<printing::spooler::JobOption> options = printing::spooler::cardPageOptions(printer);
    printing::spooler::JobReport report;
    whileSpooler(whileSpoolerWorks, [&] {
        report = printing::spooler::printPdf(printer.printerName(), printer.docName(), pdf, options);
    });
    const QString text = jobReportText(report, printer.printerName());
    if (report.outcome == printing::spooler::JobReport::Outcome::Waiting)
        return {PrintOutcome::Status::Waiting, text, {}};
    if (!text.isEmpty())
        return failed(text);
    return {};
}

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
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return {nullptr, printer.outputFileName(), printer.colorMode() == QPrinter::GrayScale};
    return {&printer, {}, false};
}

QString noA4Report(const QString& printerName, const QString& paper)
{
    return text(texts::kNoA4).arg(printerName, paper) + u"\r\r"_s + text(texts::kNoA4TrueSize);
}

QString noA4Text(const QString& printerName, const QString& paper)
{
    return noA4Report(printerName, paper) + u"\r\r"_s + text(texts::kFitQuestion);
}

PrintOutcome printPage(printing::QtPrinterSurface& surface, const PrintTarget& target, const CardPage& page,
                       const printing::CardArt& art, data::Linea& linea, const FitQuestion& fits,
                       const std::function<void()>& betweenCards, const SpoolerWait& whileSpoolerWorks)
{
    // A PDF file holds the whole sheet: nothing of the page is lost there.
    if (!target.printer && target.grey) {
        const QImage greyCG = printing::inGrey(art.pictureCG);
        const QImage greyCN = printing::inGrey(art.pictureCN);
        return printToPdfFile(surface, target.pdfFile, page, {greyCG, greyCN, art.credit}, linea, betweenCards);
    }
    if (!target.printer)
        return printToPdfFile(surface, target.pdfFile, page, art, linea, betweenCards);

    QPrinter& printer = *target.printer;
    QString lost;
    QString question;
    {
        const printing::QtPrinterSurface::DrawingOn onPrinter(surface, printer);
        // Measuring sets the surface up for the page first: the printable area is
        // then that of an A4 portrait sheet on the chosen printer.
        const printing::MeasuredPage measured =
            printing::measurePage(surface, page.R, page.C, page.values.campi, art);
        if (const std::optional<QString> paper = missingA4(printer, whileSpoolerWorks)) {
            lost = noA4Report(printer.printerName(), *paper);
            question = noA4Text(printer.printerName(), *paper);
        } else {
            const printing::FitReport fit = printing::checkFit(measured, surface.printableArea(), surface.sheet());
            lost = notFittingReport(fit, printer.printerName());
            question = notFittingText(fit, printer.printerName());
        }
    }
    PrintOutcome outcome;
    if (fits) {
        if (!question.isEmpty() && !fits(question))
            return {PrintOutcome::Status::Declined, {}, {}};
    } else if (!lost.isEmpty()) {
        outcome.warning = lost + u"\r\r"_s + text(texts::kFitSentAnyway);
    }

    if (printing::spooler::available()) {
        PrintOutcome sent = sendToSpooler(surface, printer, page, art, linea, betweenCards, whileSpoolerWorks);
        if (sent.status == PrintOutcome::Status::Printed)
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
