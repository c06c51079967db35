/*
 * Rehearses a page of cards without drawing it and reports what a printer would cut off.
 * measurePage runs the real layout code on a recording surface, which turns each text, segment and
 * picture into a box tagged with the card and part announced just before it. checkFit then needs
 * only those boxes and the paper's geometry: it finds the furthest overshoot at each edge, counts
 * losses per card, and reduces the cards to one entry per row.
 */
#include "page_fit.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace printing {

namespace {

constexpr double kMillimetresPerInch = 25.4;
// Positions are single precision: a mark that ends exactly on the edge is inside.
constexpr double kEdgeTolerance = 0.01;

Ink::Kind kindOf(CardPart part)
{
    switch (part) {
    case CardPart::CutMarks:
        return Ink::Kind::CutMark;
    case CardPart::Logos:
        return Ink::Kind::Logo;
    case CardPart::Credit:
        return Ink::Kind::Credit;
    case CardPart::Lines:
        break;
    }
    return Ink::Kind::CardLine;
}

}  // namespace

// The tag holds for every mark until the next call, so it has to be set before the part is drawn.
void MeasuringSurface::drawing(const Cell& cell, CardPart part)
{
    m_cell = cell;
    m_kind = kindOf(part);
}

void MeasuringSurface::record(const QRectF& box)
{
    m_ink.push_back({m_kind, box, m_cell.row, m_cell.column});
}

// Keeps its own position because CurrentX and CurrentY are not passed on. An empty text records no
// mark but still moves down one line, as a printed one would.
void MeasuringSurface::Print(const QString& text)
{
    const float height = next().TextHeight(text);
    if (!text.isEmpty())
        record(QRectF(m_x, m_y, next().TextWidth(text), height));
    m_x = 0;
    m_y += height;
}

void MeasuringSurface::Line(float x1, float y1, float x2, float y2)
{
    // Sorting the ends keeps left <= right and top <= bottom whichever way the segment runs, which
    // the edge tests in checkFit rely on.
    record(QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2))));
}

void MeasuringSurface::PaintPicture(const QImage& picture, float x, float y)
{
    if (picture.isNull())
        return;
    // A 48-pixel side becomes 48 * 25.4 / 96 = 12.7 mm.
    const double mmPerPixel = kMillimetresPerInch / kPictureDotsPerInch;
    record(QRectF(x, y, picture.width() * mmPerPixel, picture.height() * mmPerPixel));
}

MeasuredPage measurePage(PrinterSurface& surface, const CardPage& cards)
{
    MeasuredPage page;
    if (!acceptedLayoutValue(cards.R) || !acceptedLayoutValue(cards.C))
        return page;
    MeasuringSurface measuring(surface);
    Linea linea;
    page.layout = setUpPage(measuring, cards.R, cards.C, cards.campi, linea);
    // Each mark tagged with the card and the part of it drawn.
    drawPage(measuring, page.layout, linea, cards.art, [&](const Cell& cell, CardPart part) {
        // Cells arrive row by row, so the last one leaves the total.
        page.rowCount = cell.row + 1;
        measuring.drawing(cell, part);
    });
    page.ink = measuring.ink();
    return page;
}

FitReport checkFit(const MeasuredPage& page, const QSizeF& printable, const QRectF& sheet)
{
    FitReport report;
    report.rowCount = page.rowCount;

    // Losses of each card, by row and column.
    std::map<std::pair<int, int>, FitReport::RowLoss> cards;
    for (const Ink& mark : page.ink) {
        const QRectF& box = mark.box;
        // Each overshoot is positive outside the area and negative inside.
        const double left = -box.left();
        const double top = -box.top();
        const double right = box.right() - printable.width();
        const double bottom = box.bottom() - printable.height();
        report.beyondLeft = std::max(report.beyondLeft, left);
        report.beyondTop = std::max(report.beyondTop, top);
        report.beyondRight = std::max(report.beyondRight, right);
        report.beyondBottom = std::max(report.beyondBottom, bottom);
        // Past the band the printer leaves blank there is no paper either.
        report.offLeft = std::max(report.offLeft, sheet.left() - box.left());
        // With a 5 mm top margin sheet.top() is -5, so a box starting at -7 is 7 mm beyond the
        // printable area and 2 mm off the sheet.
        report.offTop = std::max(report.offTop, sheet.top() - box.top());
        report.offRight = std::max(report.offRight, box.right() - sheet.right());
        report.offBottom = std::max(report.offBottom, box.bottom() - sheet.bottom());
        if (std::max({left, top, right, bottom}) <= kEdgeTolerance)
            continue;

        FitReport::RowLoss& loss = cards[{mark.row, mark.column}];
        loss.row = mark.row + 1;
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
    // The maxima also took in marks within the tolerance; clearing those leaves a nonzero beyond
    // value only where a loss was recorded.
    for (double* beyond : {&report.beyondLeft, &report.beyondTop, &report.beyondRight, &report.beyondBottom,
                           &report.offLeft, &report.offTop, &report.offRight, &report.offBottom}) {
        if (*beyond <= kEdgeTolerance)
            *beyond = 0;
    }

    // One entry a row: the most that any card of it loses.
    for (const auto& [where, loss] : cards) {
        // The map is sorted by row, then column, so a row's cards are adjacent and comparing with
        // the last entry is enough.
        if (report.rows.empty() || report.rows.back().row != loss.row) {
            report.rows.push_back(loss);
            continue;
        }
        FitReport::RowLoss& row = report.rows.back();
        // Fields are merged separately: cards losing 2 lines and 1 line plus a logo give 2 lines
        // and 1 logo.
        row.cardLines = std::max(row.cardLines, loss.cardLines);
        row.logos = std::max(row.logos, loss.logos);
        row.credit = row.credit || loss.credit;
        row.cutMarks = row.cutMarks || loss.cutMarks;
    }
    return report;
}

}  // namespace printing
