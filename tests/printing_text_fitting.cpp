#include "card_print.h"
#include "recording_surface.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test_support::RecordingSurface;
using printing::StampaTesto;
using Op = RecordingSurface::Op;

using test_support::q;

// On the recording surface a character is size / 8 mm wide and a line size / 2 mm
// high: at 10 points a 24-letter word is 30 mm wide and 5 mm high, at 20 points a
// character is 2.5 mm wide.
const QString kWord = q("abcdefghijklmnopqrstuvwx");

std::vector<Op> ops(const RecordingSurface& surface)
{
    std::vector<Op> found;
    for (const auto& call : surface.calls())
        found.push_back(call.op);
    return found;
}

TEST(StampaTesto, WorkedExampleForEachAlignment)
{
    const QString Txt = q("  ") + kWord + q("  ");
    struct Case {
        int Allineato;
        float x;
    };
    for (const Case& c : {Case{0, 10}, Case{1, 34}, Case{2, 57}, Case{3, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.Allineato);
        RecordingSurface surface;
        StampaTesto(surface, Txt, 50, 10, 90, 0, 0, 10, c.Allineato);
        ASSERT_EQ(surface.printed().size(), 1u);
        EXPECT_EQ(surface.printed()[0].text, kWord) << "the spaces are neither measured nor printed";
        EXPECT_EQ(surface.printed()[0].x, c.x);
        EXPECT_EQ(surface.printed()[0].y, 45);
        for (const auto& call : surface.calls()) {
            if (call.op == Op::TextWidth || call.op == Op::TextHeight) {
                EXPECT_EQ(call.text, kWord);
            }
        }
    }
}

TEST(StampaTesto, OperationsInOrder)
{
    RecordingSurface surface;
    StampaTesto(surface, kWord, 50, 10, 90, 1, 1, 10, 2);
    EXPECT_EQ(ops(surface), (std::vector<Op>{Op::FontBold, Op::FontItalic, Op::FontSize, Op::TextWidth,
                                             Op::TextWidth, Op::CurrentX, Op::TextHeight, Op::CurrentY, Op::Print}));
    surface.clearRecord();
    StampaTesto(surface, kWord, 50, 10, 90, 1, 1, 10, 0);
    EXPECT_EQ(ops(surface), (std::vector<Op>{Op::FontBold, Op::FontItalic, Op::FontSize, Op::TextWidth,
                                             Op::CurrentX, Op::TextHeight, Op::CurrentY, Op::Print}));
    // The flags and the size go to the surface as they were given.
    EXPECT_EQ(surface.calls()[0].values[0], 1);
    EXPECT_EQ(surface.calls()[2].values[0], 10);
    surface.clearRecord();
    StampaTesto(surface, kWord, 50, 10, 90, 7, -2, 10, 0);
    EXPECT_EQ(surface.fontBold(), 7);
    EXPECT_EQ(surface.fontItalic(), -2);
}

// Span 20 mm, so the text must end up less than 22 mm wide.
TEST(StampaTesto, FittingExamples)
{
    {
        RecordingSurface surface;
        StampaTesto(surface, q("abcdefghij"), 50, 10, 30, 0, 0, 20, 0);  // 2.5 mm a character
        ASSERT_EQ(surface.printed().size(), 1u);
        EXPECT_EQ(surface.printed()[0].text, q("abcdefgh"));
        std::vector<QString> measured;
        for (const auto& call : surface.calls()) {
            if (call.op == Op::TextWidth)
                measured.push_back(call.text);
        }
        EXPECT_EQ(measured, (std::vector<QString>{q("abcdefghij"), q("abcdefghi"), q("abcdefgh")}));
    }
    {
        RecordingSurface surface;
        StampaTesto(surface, q("abcdefghij"), 50, 10, 30, 0, 0, 21.6, 0);  // 2.7 mm a character
        ASSERT_EQ(surface.printed().size(), 1u);
        EXPECT_EQ(surface.printed()[0].text, q("abcdefgh")) << "21.6 mm stay, 1.6 mm wider than the span";
    }
}

TEST(StampaTesto, TheLimitIsTwoMillimetresBeyondTheSpanAndExclusive)
{
    struct Case {
        const char* text;
        float size;
        double from, to;
        const char* printed;
    };
    const Case cases[] = {
        {"abcdefghijk", 16, 10, 30, "abcdefghij"},     // exactly 22 mm: the last character goes
        {"abcdefghijk", 15.9f, 10, 30, "abcdefghijk"},  // 21.86 mm: printed whole
        {"a", 8, 10, 10, "a"},                          // 1 mm in a span of 0 mm: never cut
        {"abc defgh", 16, 0, 7, "abc "},                // the space a cut leaves stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingSurface surface;
        StampaTesto(surface, q(c.text), 50, c.from, c.to, 0, 0, c.size, 2);
        ASSERT_EQ(surface.printed().size(), 1u);
        EXPECT_EQ(surface.printed()[0].text, q(c.printed));
    }
    // A left-aligned fitted text may reach up to 2 mm past the span's end; the kept
    // space shifts a right-aligned text left by a whole space.
    RecordingSurface surface;
    StampaTesto(surface, q("abcdefghijk"), 50, 10, 30, 0, 0, 15.9f, 0);
    EXPECT_GT(surface.printed()[0].right(), 31.8f);
    surface.clearRecord();
    StampaTesto(surface, q("abc defgh"), 50, 0, 7, 0, 0, 16, 2);
    EXPECT_EQ(surface.printed()[0].x, 7 - 8 - 3);
}

TEST(StampaTesto, BlankTextChangesNothingAndTheStyleCarriesOver)
{
    RecordingSurface surface;
    StampaTesto(surface, q("uno"), 50, 0, 90, 1, 1, 9, 2);
    surface.clearRecord();
    for (const char* blank : {"", " ", "     "})
        StampaTesto(surface, q(blank), 60, 0, 90, 0, 0, 7, 2);
    EXPECT_TRUE(surface.calls().empty());
    EXPECT_EQ(surface.fontBold(), 1);
    EXPECT_EQ(surface.fontItalic(), 1);
    EXPECT_EQ(surface.fontSize(), 9);

    StampaTesto(surface, q("due"), 60, 0, 90, 0, 0, 7, 2);
    ASSERT_EQ(surface.printed().size(), 1u);
    EXPECT_EQ(surface.printed()[0].bold, 0);
    EXPECT_EQ(surface.printed()[0].italic, 0);
    EXPECT_EQ(surface.printed()[0].size, 7);

    // Only spaces are trimmed: a tab is printed.
    surface.clearRecord();
    StampaTesto(surface, q("\t"), 60, 0, 90, 0, 0, 7, 0);
    ASSERT_EQ(surface.printed().size(), 1u);
    EXPECT_EQ(surface.printed()[0].text, q("\t"));
}

TEST(StampaTesto, CentredSitsOneMillimetreLeftOfTheMiddle)
{
    RecordingSurface surface;
    StampaTesto(surface, q("by "), 42.5, 5, 15, 1, 1, 2, 1);  // the credit with no author: "by"
    ASSERT_EQ(surface.printed().size(), 1u);
    EXPECT_EQ(surface.printed()[0].text, q("by"));
    EXPECT_EQ(surface.printed()[0].x, 10 - 0.25f - 1);
    EXPECT_EQ(surface.printed()[0].y, 41.5);
}

// No caller of the card design passes a span of -2 mm or less, but a columns value
// of 4 or more does: the cuts stop at the empty text, which prints nothing visible.
TEST(StampaTesto, SpanOfMinusTwoOrLessEndsOnTheEmptyText)
{
    RecordingSurface surface;
    StampaTesto(surface, q("abc"), 50, 10, 8, 0, 0, 8, 2);
    ASSERT_EQ(surface.printed().size(), 1u);
    EXPECT_TRUE(surface.printed()[0].text.isEmpty());
    EXPECT_EQ(surface.printed()[0].x, 8 - 3);
}

TEST(StampaTesto, ACutNeverSplitsACharacterInTwo)
{
    RecordingSurface surface;
    const QString text = q("ab\U0001F600");  // a character beyond 16 bits is two code units
    StampaTesto(surface, text, 50, 0, 0.5, 0, 0, 8, 0);  // limit 2.5 mm: four code units are 4 mm
    ASSERT_EQ(surface.printed().size(), 1u);
    EXPECT_EQ(surface.printed()[0].text, q("ab"));
}

}  // namespace
