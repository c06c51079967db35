#pragma once

#include "card_print.h"
#include "forwarding_surface.h"
#include "printer_surface.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace printing {

// One mark the page puts on the paper, in millimetres from the surface's origin,
// with the card that put it there.
struct Ink {
    enum class Kind { CardLine, Logo, Credit, CutMark };
    Kind kind;
    QRectF box;   // a text's whole line box, a picture at natural size, a segment
    int row = 0;  // the card's row and column, from 0; a cut mark marks the top of its row
    int column = 0;
};

// A surface that draws nothing: it takes the page as the layout code builds it,
// measures every text on the surface it is over (the real one, so its fonts and
// metrics are those of the page that will be printed) and records where each mark
// goes, tagged with the card and the part of it being drawn. Paper, orientation
// and unit go on to the real surface too, so its printable area is then that of the page.
class MeasuringSurface final : public ForwardingSurface {
public:
    using ForwardingSurface::ForwardingSurface;

    // What the calls that follow draw: `part` of the card in `cell`.
    void drawing(const Cell& cell, CardPart part);

    const std::vector<Ink>& ink() const { return m_ink; }

    void CurrentX(float x) override { m_x = x; }
    void CurrentY(float y) override { m_y = y; }
    void Print(const QString& text) override;
    void Line(float x1, float y1, float x2, float y2) override;
    void PaintPicture(const QImage& picture, float x, float y) override;
    void EndDoc() override {}

private:
    void record(const QRectF& box);

    Cell m_cell;
    Ink::Kind m_kind = Ink::Kind::CardLine;
    float m_x = 0;
    float m_y = 0;
    std::vector<Ink> m_ink;
};

// The marks of the page that printCards would draw on `surface`, found by running
// the same code on a MeasuringSurface over it, with the numbers that placed them.
// Nothing is drawn. Rows and columns must be accepted values (acceptedLayoutValue),
// otherwise nothing is recorded.
struct MeasuredPage {
    PageLayout layout;
    int rowCount = 0;  // rows of cards in the page grid
    std::vector<Ink> ink;
};
MeasuredPage measurePage(PrinterSurface& surface, const CardPage& cards);

// What of a page falls outside a printer's printable area.
struct FitReport {
    // How far the ink reaches past each edge of the printable area, in millimetres,
    // as far as it goes.
    double beyondLeft = 0;
    double beyondTop = 0;
    double beyondRight = 0;
    double beyondBottom = 0;
    // How much of that lies past the sheet's own edge, where there is no paper at all.
    double offLeft = 0;
    double offTop = 0;
    double offRight = 0;
    double offBottom = 0;

    // What one row of cards loses, on the card of the row that loses most (the
    // cards of a row are alike; a loss on the right falls on the last column).
    struct RowLoss {
        int row = 0;        // from 1, top to bottom
        int cardLines = 0;  // text lines cut or lost
        int logos = 0;
        bool credit = false;
        bool cutMarks = false;  // the marks at the top of this row
    };
    std::vector<RowLoss> rows;  // only rows that lose something, top to bottom
    int rowCount = 0;           // rows of cards on the page

    bool fits() const { return rows.empty(); }
};

// Which marks fall, wholly or in part, outside the printable area: the rectangle
// of `printable` size at the surface's origin, on the sheet `sheet` (in the same
// coordinates, so its corner lies at minus the margins). A mark belongs to the card
// that drew it; a cut mark to the row whose top boundary it marks.
FitReport checkFit(const MeasuredPage& page, const QSizeF& printable, const QRectF& sheet);

}  // namespace printing
