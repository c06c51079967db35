#include "card_print.h"
#include "page_fit.h"
#include "recording_surface.h"
#include "sample_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

using test_support::q;

printing::Fields everyField()
{
    return test_support::marioToPrint().campi;
}

struct Art {
    QImage cg{32, 32, QImage::Format_RGB32};
    QImage cn{32, 32, QImage::Format_RGB32};
    printing::CardArt art() const { return {cg, cn, q("Tessolario Lab")}; }
};

using Kind = printing::Ink::Kind;

// The measured marks are the drawn ones: the same texts in the same boxes, every
// segment and every picture at its natural size, in the order they are drawn; and
// measuring draws nothing on the surface it measures with.
TEST(PageFit, TheMeasuredPageIsThePageThatIsDrawn)
{
    const Art art;
    for (const auto& [R, C] : {std::pair{6.0, 2.0}, {1.0, 1.0}, {3.0, 2.0}}) {
        SCOPED_TRACE(testing::Message() << R << " x " << C);
        test_support::RecordingSurface measured;
        const printing::MeasuredPage page = printing::measurePage(measured, {everyField(), R, C, art.art()});
        for (const auto& call : measured.calls()) {
            using Op = test_support::RecordingSurface::Op;
            EXPECT_TRUE(call.op != Op::Print && call.op != Op::Line && call.op != Op::PaintPicture &&
                        call.op != Op::EndDoc);
        }

        test_support::RecordingSurface drawn;
        printing::Linea linea;
        ASSERT_TRUE(printing::printCards(drawn, R, C, everyField(), art.art(), linea, {}));
        std::vector<printing::Ink> texts, segments, pictures;
        for (const printing::Ink& ink : page.ink) {
            (ink.kind == Kind::CutMark ? segments : ink.kind == Kind::Logo ? pictures : texts).push_back(ink);
        }
        ASSERT_EQ(texts.size(), drawn.printed().size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto& p = drawn.printed()[i];
            // The credit is the text of the author credit; every other text is a card line.
            EXPECT_EQ(texts[i].kind, p.text == q("by Tessolario Lab") ? Kind::Credit : Kind::CardLine)
                << p.text.toStdString();
            EXPECT_FLOAT_EQ(texts[i].box.left(), p.x);
            EXPECT_FLOAT_EQ(texts[i].box.top(), p.y);
            EXPECT_FLOAT_EQ(texts[i].box.right(), p.right());
            EXPECT_FLOAT_EQ(texts[i].box.bottom(), p.bottom());
        }
        ASSERT_EQ(segments.size(), drawn.segments().size());
        for (size_t i = 0; i < segments.size(); ++i) {
            const auto& s = drawn.segments()[i];
            EXPECT_EQ(segments[i].box, QRectF(QPointF(std::min(s.x1, s.x2), std::min(s.y1, s.y2)),
                                              QPointF(std::max(s.x1, s.x2), std::max(s.y1, s.y2))));
        }
        ASSERT_EQ(pictures.size(), drawn.pictures().size());
        for (size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_FLOAT_EQ(pictures[i].box.left(), drawn.pictures()[i].x);
            EXPECT_FLOAT_EQ(pictures[i].box.top(), drawn.pictures()[i].y);
            EXPECT_NEAR(pictures[i].box.width(), 32 * 25.4 / 96, 1e-9);  // 8.467 mm
        }
    }
}

TEST(PageFit, WhatFallsOutsideThePrintableArea)
{
    using Loss = printing::FitReport::RowLoss;
    struct Case {
        const char* name;
        double R, C;
        QSizeF printable;
        QRectF sheet;                // at minus the margins
        double right, bottom;        // past the printable area
        double offRight, offBottom;  // of that, past the sheet's edge
        std::vector<Loss> rows;
    };
    std::vector<Loss> rightEdge;  // the second column's lines, and the right tick from row 2 down
    for (int row = 1; row <= 6; ++row)
        rightEdge.push_back({row, 8, 0, false, row > 1});
    // With 20 mm free all round the second column's lines and right ticks run past
    // the printable area on every row, and the last row loses its lowest six lines,
    // logos and credit as well.
    std::vector<Loss> wide = rightEdge;
    wide.back() = {6, 8, 2, true, true};
    const QRectF a4(0, 0, 210, 297);
    const QRectF office = a4.translated(-6.35, -12.7);
    const Case cases[] = {
        {"whole sheet", 6, 2, {210, 297}, a4, 0, 0, 0, 0, {}},
        // 12.7 mm at top and bottom: the last row's two lowest lines (ending 273.1
        // and 276.6 mm down), both logos (to 278.5) and the credit (280).
        {"office margins", 6, 2, {197.3, 271.6}, office, 0, 8.4, 0, 0, {{6, 2, 2, true, false}}},
        {"ends on the credit", 6, 2, {197.3, 280}, office, 0, 0, 0, 0, {}},
        {"just short of the credit", 6, 2, {197.3, 279.9}, office, 0, 0.1, 0, 0, {{6, 0, 0, true, false}}},
        {"one card", 1, 1, {197.3, 271.6}, office, 0, 8.4, 0, 0, {{1, 0, 2, true, false}}},
        {"right edge at 190 mm", 6, 2, {190, 297}, a4, 6, 0, 0, 0, rightEdge},
        {"two rows, 260 mm high", 2, 1, {210, 260}, a4, 0, 20, 0, 0, {{2, 0, 2, true, false}}},
        // The ink reaches 280 mm down and 196 mm across from the printable area's
        // corner, 20 mm in: 23 and 26 mm past the area, 3 and 6 mm past the sheet.
        {"20 mm margins", 6, 2, {170, 257}, a4.translated(-20, -20), 26, 23, 6, 3, wide},
        // A printable area reaching the sheet's foot with the page pushed down past
        // it: all that runs past the area is off the sheet.
        {"off the sheet's foot", 6, 2, {210, 277}, a4.translated(0, -20), 0, 3, 0, 3, {{6, 0, 2, true, false}}},
    };
    const Art art;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::RecordingSurface surface;
        const printing::MeasuredPage measured = printing::measurePage(surface, {everyField(), c.R, c.C, art.art()});
        const printing::FitReport report = printing::checkFit(measured, c.printable, c.sheet);
        EXPECT_NEAR(report.beyondRight, c.right, 1e-4);
        EXPECT_NEAR(report.beyondBottom, c.bottom, 1e-4);
        EXPECT_NEAR(report.offRight, c.offRight, 1e-4);
        EXPECT_NEAR(report.offBottom, c.offBottom, 1e-4);
        EXPECT_EQ(report.beyondLeft, 0);
        EXPECT_EQ(report.beyondTop, 0);
        EXPECT_EQ(report.offLeft, 0);
        EXPECT_EQ(report.offTop, 0);
        EXPECT_EQ(report.fits(), c.rows.empty());
        EXPECT_EQ(report.rowCount, int(c.R));
        ASSERT_EQ(report.rows.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(c.rows[i].row);
            EXPECT_EQ(report.rows[i].row, c.rows[i].row);
            EXPECT_EQ(report.rows[i].cardLines, c.rows[i].cardLines);
            EXPECT_EQ(report.rows[i].logos, c.rows[i].logos);
            EXPECT_EQ(report.rows[i].credit, c.rows[i].credit);
            EXPECT_EQ(report.rows[i].cutMarks, c.rows[i].cutMarks);
        }
    }
}

}  // namespace
