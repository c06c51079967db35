#include "page_fit.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace printing {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPageTop = 5;  // the first row's top, as the page grid puts it
// Positions are single precision: a mark that ends exactly on the edge is inside.
constexpr double kEdgeTolerance = 0.01;

}  // namespace

void MeasuringSurface::FontName(const QString& name)
{
    m_credit = name == QString::fromUtf8(kCreditTypeface);
    m_measured.FontName(name);
}

void MeasuringSurface::Print(const QString& text)
{
    const float height = m_measured.TextHeight(text);
    if (!text.isEmpty())
        m_ink.push_back({m_credit ? Ink::Kind::Credit : Ink::Kind::CardLine,
                         QRectF(m_x, m_y, m_measured.TextWidth(text), height)});
    m_x = 0;
    m_y += height;
}

void MeasuringSurface::Line(float x1, float y1, float x2, float y2)
{
    m_ink.push_back({Ink::Kind::CutMark, QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)),
                                                QPointF(std::max(x1, x2), std::max(y1, y2)))});
}

void MeasuringSurface::PaintPicture(const QImage& picture, float x, float y)
{
    if (picture.isNull())
        return;
    const double mmPerPixel = kMillimetresPerInch / kPictureDotsPerInch;
    m_ink.push_back({Ink::Kind::Logo, QRectF(x, y, picture.width() * mmPerPixel, picture.height() * mmPerPixel)});
}

MeasuredPage measurePage(PrinterSurface& surface, double R, double C, const Fields& campi, const CardArt& art)
{
    MeasuredPage page;
    if (!acceptedLayoutValue(R) || !acceptedLayoutValue(C))
        return page;
    MeasuringSurface measuring(surface);
    Linea linea;
    page.layout = setUpPage(measuring, R, C, campi, linea);
    drawPage(measuring, page.layout, linea, art, {});
    page.ink = measuring.ink();
    return page;
}

FitReport checkFit(const MeasuredPage& page, const QSizeF& printable, const QRectF& sheet)
{
    FitReport report;
    const PageLayout& layout = page.layout;
    // The page grid draws rows 0 to R - 1 (a fractional value gets the whole rows below it).
    report.rowCount = layout.rows >= 1 ? int(std::floor(layout.rows)) : 0;
    const int lastRow = std::max(report.rowCount - 1, 0);
    const int lastColumn = std::max(layout.columns >= 1 ? int(std::floor(layout.columns)) - 1 : 0, 0);

    // Losses of each card, by row and column.
    std::map<std::pair<int, int>, FitReport::RowLoss> cards;
    for (const Ink& mark : page.ink) {
        const QRectF& box = mark.box;
        const double left = -box.left();
        const double top = -box.top();
        const double right = box.right() - printable.width();
        const double bottom = box.bottom() - printable.height();
        // The band between the printable area and the sheet's edge is what the
        // printer leaves blank; beyond the sheet there is no paper to leave blank.
        report.beyondLeft = std::max(report.beyondLeft, -std::max(box.left(), sheet.left()));
        report.beyondTop = std::max(report.beyondTop, -std::max(box.top(), sheet.top()));
        report.beyondRight = std::max(report.beyondRight, std::min(box.right(), sheet.right()) - printable.width());
        report.beyondBottom = std::max(report.beyondBottom, std::min(box.bottom(), sheet.bottom()) - printable.height());
        if (std::max({left, top, right, bottom}) <= kEdgeTolerance)
            continue;

        const QPointF middle = box.center();
        int row = 0;
        int column = 0;
        if (layout.cardHeight > 0 && layout.cardWidth > 0) {
            row = mark.kind == Ink::Kind::CutMark ? int(std::lround(middle.y() / layout.cardHeight))
                                                   : int(std::floor((middle.y() - kPageTop) / layout.cardHeight));
            column = int(std::floor((middle.x() - layout.leftMargin) / layout.cardWidth));
        }
        row = std::clamp(row, 0, lastRow);
        column = std::clamp(column, 0, lastColumn);
        FitReport::RowLoss& loss = cards[{row, column}];
        loss.row = row + 1;
        switch (mark.kind) {
        case Ink::Kind::CardLine:
            ++loss.cardLines;
            break;
        case Ink::Kind::Logo:
            ++loss.logos;
            break;
        case Ink::Kind::Credit:
            loss.credit = true;
            break;
        case Ink::Kind::CutMark:
            loss.cutMarks = true;
            break;
        }
    }
    for (double* beyond : {&report.beyondLeft, &report.beyondTop, &report.beyondRight, &report.beyondBottom}) {
        if (*beyond <= kEdgeTolerance)
            *beyond = 0;
    }

    // One entry a row: the most that any card of it loses.
    for (const auto& [where, loss] : cards) {
        if (report.rows.empty() || report.rows.back().row != loss.row) {
            report.rows.push_back(loss);
            continue;
        }
        FitReport::RowLoss& row = report.rows.back();
        row.cardLines = std::max(row.cardLines, loss.cardLines);
        row.logos = std::max(row.logos, loss.logos);
        row.credit = row.credit || loss.credit;
        row.cutMarks = row.cutMarks || loss.cutMarks;
    }
    return report;
}

}  // namespace printing
