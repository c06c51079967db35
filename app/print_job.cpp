#include "print_job.h"

#include "qt_printer_surface.h"
#include "user_interface.h"
#include "window_texts.h"

#include <QDir>
#include <QLocale>
#include <QPrinter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

QString tr(const char* text)
{
    return QString::fromUtf8(text);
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
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + tr(texts::kFitAnd) + items.back();
}

}  // namespace

QString layoutProblem(const QString& righe, double R, const QString& colonne, double C)
{
    QStringList lines;
    if (!printing::acceptedLayoutValue(R))
        lines << tr(texts::kRowsInvalid) + QLatin1Char('"') + righe + QStringLiteral("\".");
    if (!printing::acceptedLayoutValue(C))
        lines << tr(texts::kColumnsInvalid) + QLatin1Char('"') + colonne + QStringLiteral("\".");
    if (lines.isEmpty())
        return {};
    lines << tr(texts::kLayoutRange);
    return lines.join(QLatin1Char('\r'));
}

QString notFittingText(const printing::FitReport& report, const QString& printerName)
{
    const QString lost = notFittingReport(report, printerName);
    return lost.isEmpty() ? lost : lost + QStringLiteral("\r\r") + tr(texts::kFitQuestion);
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
    for (const auto& [mm, text] : beyond) {
        if (mm > 0)
            sides << tr(text).arg(millimetres(mm));
    }
    QStringList lines;
    lines << tr(texts::kFitPrinter).arg(printerName, listed(sides)) << QString() << tr(texts::kFitLost);
    for (const printing::FitReport::RowLoss& row : report.rows) {
        QStringList lost;
        if (row.cardLines == 1)
            lost << tr(texts::kFitOneLine);
        else if (row.cardLines > 1)
            lost << tr(texts::kFitLines).arg(row.cardLines);
        if (row.logos == 1)
            lost << tr(texts::kFitOneLogo);
        else if (row.logos > 1)
            lost << tr(texts::kFitLogos);
        if (row.credit)
            lost << tr(texts::kFitCredit);
        if (row.cutMarks)
            lost << tr(texts::kFitCutMarks);
        const char* which = row.row == report.rowCount && report.rowCount > 1 ? texts::kFitLastRow : texts::kFitRow;
        lines << tr(which).arg(row.row) + listed(lost);
    }
    return lines.join(QLatin1Char('\r'));
}

bool confirmPageFits(UserInterface& ui, QWidget* parent, printing::QtPrinterSurface& surface,
                     const QString& printerName, double R, double C, const printing::Fields& campi,
                     const printing::CardArt& art)
{
    // A PDF file holds the whole sheet: nothing of the page is lost there.
    if (surface.toFile())
        return true;
    // Measuring sets the surface up for the page first: the printable area is then
    // that of an A4 portrait sheet on the chosen printer.
    const printing::MeasuredPage page = printing::measurePage(surface, R, C, campi, art);
    const QString question = notFittingText(printing::checkFit(page, surface.printableArea()), printerName);
    return question.isEmpty() || ui.askYesNo(parent, texts::programTitle(), question);
}

QString printFailureText(const QPrinter& printer, const printing::QtPrinterSurface& surface)
{
    if (!surface.lastDocumentFailed())
        return {};
    if (!printer.outputFileName().isEmpty())
        return tr(texts::kPrintFileFailed) + QStringLiteral("\r\r") +
               QDir::toNativeSeparators(printer.outputFileName());
    QString text = tr(texts::kPrinterFailed) + QStringLiteral("\r\r") + printer.printerName();
    if (!surface.lastFailureReason().isEmpty())
        text += QStringLiteral("\r\r") +
                tr(surface.spoolerReached() ? texts::kSpoolerReason : texts::kSpoolerUnreachable) +
                surface.lastFailureReason();
    return text;
}

}  // namespace app
