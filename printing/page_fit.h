#pragma once

#include "card_print.h"
#include "printer_surface.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace printing {

// One mark the page puts on the paper, in millimetres from the surface's origin.
struct Ink {
    enum class Kind { CardLine, Logo, Credit, CutMark };
    Kind kind;
    QRectF box;  // a text's whole line box, a picture at natural size, a segment
};

// A surface that draws nothing: it takes the page as the layout code builds it,
// measures every text on `measured` (the real surface, so its fonts and metrics
// are those of the page that will be printed) and records where each mark goes.
// Paper, orientation and unit go on to `measured` too, so its printable area is
// then that of the page. Texts in the credit's typeface are the credit.
class MeasuringSurface final : public PrinterSurface {
public:
    explicit MeasuringSurface(PrinterSurface& measured) : m_measured(measured) {}

    const std::vector<Ink>& ink() const { return m_ink; }

    void PaperSize(int code) override { m_measured.PaperSize(code); }
    void Orientation(int code) override { m_measured.Orientation(code); }
    void ScaleMode(int code) override { m_measured.ScaleMode(code); }
    void FontName(const QString& name) override;
    void FontBold(int value) override { m_measured.FontBold(value); }
    void FontItalic(int value) override { m_measured.FontItalic(value); }
    void FontSize(float points) override { m_measured.FontSize(points); }
    float TextWidth(const QString& text) override { return m_measured.TextWidth(text); }
    float TextHeight(const QString& text) override { return m_measured.TextHeight(text); }
    void CurrentX(float x) override { m_x = x; }
    void CurrentY(float y) override { m_y = y; }
    void Print(const QString& text) override;
    void Line(float x1, float y1, float x2, float y2) override;
    void PaintPicture(const QImage& picture, float x, float y) override;
    void EndDoc() override {}

private:
    PrinterSurface& m_measured;
    bool m_credit = false;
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
    std::vector<Ink> ink;
};
MeasuredPage measurePage(PrinterSurface& surface, double R, double C, const Fields& campi, const CardArt& art);

// What of a page falls outside a printer's printable area.
struct FitReport {
    // How far the ink reaches past each edge of the printable area and still on the
    // sheet, in millimetres: ink that would fall off the sheet itself is not counted.
    double beyondLeft = 0;
    double beyondTop = 0;
    double beyondRight = 0;
    double beyondBottom = 0;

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
// whose cell holds its middle; a cut mark to the row whose top boundary it marks.
FitReport checkFit(const MeasuredPage& page, const QSizeF& printable, const QRectF& sheet);

}  // namespace printing
