#include "card_print.h"
#include "recording_surface.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using printing::StampaTesto;
using test_support::RecordingSurface;
using Op = RecordingSurface::Op;

using test_support::q;

// On the recording surface a character is size / 8 mm wide and a line size / 2 mm
// high: at 10 points a 24-letter word is 30 mm wide and 5 mm high, at 20 points a
// character is 2.5 mm wide.
const QString kWord = q("abcdefghijklmnopqrstuvwx");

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

// The style given is the one the text is fitted, placed and printed in, whatever
// the surface held before: a 24-letter word is 30 mm wide at 10 points and fits a
// span of 80 mm, where at the 40 points left by an earlier text it would be 120 mm
// wide and cut, and its line box 20 mm high rather than 5.
TEST(StampaTesto, FitsPlacesAndPrintsInTheStyleItIsGiven)
{
    struct Case {
        int Grassetto, Corsivo, Allineato;
        float x;
    };
    const Case cases[] = {
        {1, 1, 2, 90 - 30 - 3},   // right-aligned: 3 mm short of the span's end
        {0, 0, 0, 10},            // left-aligned at the span's start
        {7, -2, 1, 50 - 15 - 1},  // centred; any flag that is not 0 is passed on as given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bold " << c.Grassetto << ", alignment " << c.Allineato);
        RecordingSurface surface;
        StampaTesto(surface, q("x"), 10, 0, 200, 1 - c.Grassetto, 1 - c.Corsivo, 40, 0);
        StampaTesto(surface, kWord, 50, 10, 90, c.Grassetto, c.Corsivo, 10, c.Allineato);
        ASSERT_EQ(surface.printed().size(), 2u);
        const auto& printed = surface.printed()[1];
        EXPECT_EQ(printed.text, kWord) << "whole: it fits at its own size";
        EXPECT_EQ(printed.size, 10);
        EXPECT_EQ(printed.bold, c.Grassetto);
        EXPECT_EQ(printed.italic, c.Corsivo);
        EXPECT_EQ(printed.x, c.x);
        EXPECT_EQ(printed.y, 45) << "the line box of 10 points ends at 50";
    }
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
        {"abcdefghijk", 16, 10, 30, "abcdefghij"},      // exactly 22 mm: the last character goes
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
    const QString text = q("ab\U0001F600");              // a character beyond 16 bits is two code units
    StampaTesto(surface, text, 50, 0, 0.5, 0, 0, 8, 0);  // limit 2.5 mm: four code units are 4 mm
    ASSERT_EQ(surface.printed().size(), 1u);
    EXPECT_EQ(surface.printed()[0].text, q("ab"));
}

}  // namespace
