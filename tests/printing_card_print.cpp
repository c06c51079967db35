#include "card_print.h"
#include "forwarding_surface.h"
#include "recording_surface.h"
#include "sample_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

using printing::Fields;
using printing::Linea;
using test_support::RecordingSurface;
using Op = RecordingSurface::Op;

using test_support::q;

// Every field filled; the full name is short enough for one line at any rows value.
Fields everyField()
{
    return test_support::marioToPrint().campi;
}

QImage picture(Qt::GlobalColor colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class Page : public ::testing::Test {
protected:
    // The whole command after the dialog, on the recording surface. Each card's
    // pass through the event loop is noted as the number of calls made by then.
    void print(double R, double C, const Fields& campi)
    {
        ASSERT_TRUE(printing::printCards(surface, R, C, campi, {cg, cn, q("Tessolario Lab")}, linea,
                                         [this] { betweenCards.push_back(surface.calls().size()); }));
    }

    // The printed texts of one card: what was printed after its credit, up to the next credit.
    std::vector<RecordingSurface::Printed> cardLines(int card) const
    {
        std::vector<RecordingSurface::Printed> lines;
        int credits = -1;
        for (const auto& printed : surface.printed()) {
            if (printed.text.startsWith(q("by ")))
                ++credits;
            else if (credits == card)
                lines.push_back(printed);
        }
        return lines;
    }

    std::vector<RecordingSurface::Printed> credits() const
    {
        std::vector<RecordingSurface::Printed> found;
        for (const auto& printed : surface.printed()) {
            if (printed.text.startsWith(q("by ")))
                found.push_back(printed);
        }
        return found;
    }

    RecordingSurface surface;
    QImage cg = picture(Qt::red);
    QImage cn = picture(Qt::blue);
    Linea linea;
    std::vector<std::size_t> betweenCards;
};

struct LineLook {
    const char* text;
    float size;
    int bold;
    int italic;
};

// The eight lines of everyField() without a split, with sizes for six rows.
const LineLook kSixRowLines[] = {
    {"Dott. Mario Rossi", 9, 1, 0},
    {"Presidente del circolo", 7, 0, 0},
    {"Via Roma 1", 7, 0, 1},
    {"00100 Roma", 7, 1, 0},
    {"Tel.: 06 123 456", 7, 0, 0},
    {"Cell.: +39 333 1234567", 7, 0, 0},
    {"e-mail: mario.rossi@example.org", 7, 0, 1},
    {"Internet: www.example.org", 7, 0, 1},
};

TEST_F(Page, SixRowsTwoColumnsAsTheCardDesignPlacesThem)
{
    print(6, 2, everyField());

    // Cells: columns from x 5 and 109.5, rows from y 5 in steps of 47.5; the
    // lines end 10 mm below a card's top and follow each other at 3.4375 mm;
    // right-aligned text ends 3 mm short of the right limit L + 87.5.
    const float tops[] = {5, 52.5, 100, 147.5, 195, 242.5};
    const float lefts[] = {5, 109.5};
    const float rightEdges[] = {89.5, 194};
    ASSERT_EQ(credits().size(), 12u);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(testing::Message() << "card " << r << "," << c);
            const int card = r * 2 + c;
            const float T = tops[r];
            const float L = lefts[c];
            const auto lines = cardLines(card);
            ASSERT_EQ(lines.size(), 8u);
            for (int k = 0; k < 8; ++k) {
                const LineLook& look = kSixRowLines[k];
                EXPECT_EQ(lines[k].text, q(look.text));
                EXPECT_FLOAT_EQ(lines[k].bottom(), T + 10 + k * 3.4375f);
                EXPECT_FLOAT_EQ(lines[k].right(), rightEdges[c]);
                EXPECT_EQ(lines[k].font, q("Times new roman"));
                EXPECT_EQ(lines[k].size, look.size);
                EXPECT_EQ(lines[k].bold, look.bold);
                EXPECT_EQ(lines[k].italic, look.italic);
            }
            // The credit: bold italic 2 points, centred 1 mm left of the middle of L to L + 10,
            // ending 10 mm above the cell's bottom.
            const auto credit = credits()[card];
            EXPECT_EQ(credit.text, q("by Tessolario Lab"));
            EXPECT_EQ(credit.font, q("Arial special"));
            EXPECT_EQ(credit.size, 2);
            EXPECT_EQ(credit.bold, 1);
            EXPECT_EQ(credit.italic, 1);
            EXPECT_FLOAT_EQ(credit.bottom(), T + 37.5f);
            EXPECT_FLOAT_EQ(credit.x + (credit.right() - credit.x) / 2, L + 5 - 1);
            // Logos 20 mm above the cell's bottom, the second 10 mm right of the first.
            const auto& logoCG = surface.pictures()[2 * card];
            const auto& logoCN = surface.pictures()[2 * card + 1];
            EXPECT_EQ(logoCG.key, cg.cacheKey());
            EXPECT_EQ(logoCN.key, cn.cacheKey());
            EXPECT_FLOAT_EQ(logoCG.x, L);
            EXPECT_FLOAT_EQ(logoCN.x, L + 10);
            EXPECT_FLOAT_EQ(logoCG.y, T + 27.5f);
            EXPECT_FLOAT_EQ(logoCN.y, T + 27.5f);
        }
    }

    // The worked figures, literally.
    EXPECT_FLOAT_EQ(cardLines(0)[0].bottom(), 15);
    EXPECT_FLOAT_EQ(cardLines(0)[7].bottom(), 39.0625);
    EXPECT_FLOAT_EQ(cardLines(3)[0].bottom(), 62.5);
    EXPECT_FLOAT_EQ(credits()[3].bottom(), 90);
    EXPECT_FLOAT_EQ(surface.pictures()[6].x, 109.5);
    EXPECT_FLOAT_EQ(surface.pictures()[6].y, 80);
    EXPECT_FLOAT_EQ(surface.pictures()[7].x, 119.5);

    // Cut marks at every row boundary but the top, on the fixed pattern.
    std::vector<RecordingSurface::Segment> marks;
    for (float ym : {47.5f, 95.0f, 142.5f, 190.0f, 237.5f}) {
        marks.push_back({5, ym, 7, ym});
        marks.push_back({194, ym, 196, ym});
        marks.push_back({99, ym, 101, ym});
        marks.push_back({100, ym - 1, 100, ym + 1});
    }
    EXPECT_EQ(surface.segments(), marks);
    EXPECT_EQ(surface.endDocs(), 1);
    EXPECT_EQ(surface.calls().back().op, Op::EndDoc);
}

TEST_F(Page, OneRowOneColumnAsTheCardDesignPlacesThem)
{
    print(1, 1, everyField());

    ASSERT_EQ(credits().size(), 1u);
    const auto lines = cardLines(0);
    ASSERT_EQ(lines.size(), 8u);
    const float bottoms[] = {115.5, 123.5, 131.5, 139.5, 147.5, 155.5, 163.5, 171.5};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[k].text, q(kSixRowLines[k].text));
        EXPECT_FLOAT_EQ(lines[k].bottom(), bottoms[k]);
        EXPECT_FLOAT_EQ(lines[k].right(), 144);
        EXPECT_EQ(lines[k].size, k == 0 ? 12 : 10);
        EXPECT_EQ(lines[k].bold, kSixRowLines[k].bold);
        EXPECT_EQ(lines[k].italic, kSixRowLines[k].italic);
    }
    EXPECT_FLOAT_EQ(credits()[0].bottom(), 280);
    EXPECT_FLOAT_EQ(credits()[0].x + (credits()[0].right() - credits()[0].x) / 2, 34);
    ASSERT_EQ(surface.pictures().size(), 2u);
    EXPECT_FLOAT_EQ(surface.pictures()[0].x, 30);
    EXPECT_FLOAT_EQ(surface.pictures()[0].y, 270);
    EXPECT_FLOAT_EQ(surface.pictures()[1].x, 40);
    EXPECT_FLOAT_EQ(surface.pictures()[1].y, 270);
    EXPECT_TRUE(surface.segments().empty());
    EXPECT_EQ(surface.endDocs(), 1);
}

// Lines too long for any card show the span they were fitted to: what is kept is
// less than 2 mm wider than the span, and one more character would not be.
TEST_F(Page, EveryLineIsFittedToItsSpan)
{
    const QString longText = QString(200, QLatin1Char('x'));
    Fields campi;
    campi.fill(longText);
    struct Case {
        double C;
        double ordinary;
        double wide;  // e-mail and web lines
    };
    for (const Case& layout : {Case{2, 43.5, 87.5}, Case{1, 73, 117}}) {
        SCOPED_TRACE(layout.C);
        surface.clearRecord();
        print(6, layout.C, campi);
        const auto lines = cardLines(0);
        ASSERT_EQ(lines.size(), 9u) << "name split: title and first names, then the surname";
        for (std::size_t k = 0; k < lines.size(); ++k) {
            SCOPED_TRACE(k);
            const double span = k >= 7 ? layout.wide : layout.ordinary;
            const double width = lines[k].right() - lines[k].x;
            EXPECT_LT(width, span + 2);
            EXPECT_GE(width + RecordingSurface::charWidth(lines[k].size), span + 2);
        }
    }
}

TEST_F(Page, EveryFieldEmptyStillGivesMarksLogosAndCredits)
{
    print(6, 2, Fields{});

    EXPECT_EQ(surface.printed().size(), 12u) << "the credits alone";
    EXPECT_EQ(credits().size(), 12u);
    EXPECT_EQ(surface.pictures().size(), 24u);
    EXPECT_EQ(surface.segments().size(), 20u);
    for (const QString& entry : linea)
        EXPECT_TRUE(entry.isEmpty());
    const printing::PageLayout layout = printing::pageLayout(6, 2, 1, linea);
    EXPECT_EQ(layout.lineCount, 1);
    EXPECT_DOUBLE_EQ(layout.pitch, 4);  // 27.5 capped
    EXPECT_DOUBLE_EQ(layout.firstLineOffset, 21.75);
}

TEST_F(Page, EmptyLinesLeaveNoGap)
{
    Fields campi = everyField();
    campi[3].clear();     // role
    campi[7] = q("   ");  // landline of spaces
    campi[9].clear();     // e-mail
    print(6, 2, campi);

    const auto lines = cardLines(0);
    ASSERT_EQ(lines.size(), 5u);
    const char* texts[] = {"Dott. Mario Rossi", "Via Roma 1", "00100 Roma", "Cell.: +39 333 1234567",
                           "Internet: www.example.org"};
    // Five lines: pitch 27.5 / 5 capped to 4, first line 23.75 - 10 = 13.75 below the top.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(lines[k].text, q(texts[k]));
        EXPECT_FLOAT_EQ(lines[k].bottom(), 5 + 13.75f + 4 * k);
    }
}

TEST_F(Page, RoleMentioningEmailSpansTheWholeCard)
{
    Fields campi = everyField();
    campi[3] = q("Referente e-mail ") + QString(100, QLatin1Char('r'));
    print(6, 2, campi);

    const auto role = cardLines(0)[1];
    ASSERT_TRUE(role.text.startsWith(q("Referente e-mail")));
    const double width = role.right() - role.x;
    EXPECT_LT(width, 87.5 + 2);
    EXPECT_GE(width + RecordingSurface::charWidth(7), 87.5 + 2);
    // "E-mail" in another case is an ordinary line.
    surface.clearRecord();
    campi[3] = q("Referente E-mail ") + QString(100, QLatin1Char('r'));
    print(6, 2, campi);
    const auto ordinary = cardLines(0)[1];
    EXPECT_LT(ordinary.right() - ordinary.x, 43.5 + 2);
    EXPECT_GE(ordinary.right() - ordinary.x + RecordingSurface::charWidth(7), 43.5 + 2);
}

TEST_F(Page, NameSplitPrintsTitleAndFirstNamesFirst)
{
    Fields campi = everyField();
    campi[1] = q("Mario Giuseppe Antonio");
    campi[2] = q("Rossi Bianchi");  // the full name: 42 characters, 47.25 mm at 9 points
    print(6, 2, campi);

    const auto lines = cardLines(0);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].text, q("Dott. Mario Giuseppe Antonio"));
    EXPECT_EQ(lines[1].text, q("Rossi Bianchi"));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(lines[k].size, 9);
        EXPECT_EQ(lines[k].bold, 1);
        EXPECT_EQ(lines[k].italic, 0);
    }
    // Nine lines on six rows: pitch 27.5 / 9, the first line 10 mm below the top.
    EXPECT_FLOAT_EQ(lines[0].bottom(), 15);
    EXPECT_FLOAT_EQ(lines[8].bottom(), float(15 + 8 * (27.5 / 9)));
}

// Widths that depend on the whole style, as a real face's do: a bold text is a
// tenth wider than a plain one, an italic one a fifth.
class StyledWidths final : public printing::ForwardingSurface {
public:
    using ForwardingSurface::ForwardingSurface;
    void FontBold(int value) override
    {
        m_bold = value != 0;
        next().FontBold(value);
    }
    void FontItalic(int value) override
    {
        m_italic = value != 0;
        next().FontItalic(value);
    }
    float TextWidth(const QString& text) override
    {
        return next().TextWidth(text) * (m_bold ? 1.1f : 1) * (m_italic ? 1.2f : 1);
    }

private:
    bool m_bold = false;
    bool m_italic = false;
};

// The full name is measured bold, upright, at the size it is printed in, whatever
// the previous page left on the surface: the same data give the same page.
TEST(NameSplit, TheSameDataGiveTheSamePageWhateverThePreviousPageLeft)
{
    // At four rows the name is 10 points, 1.25 mm a character, bold: 29 characters
    // are 39.875 mm, 30 are 41.25. Measured plain, or italic, or at another size,
    // either would come out on the other side of 40 mm.
    struct Case {
        const char* firstNames;
        std::vector<QString> nameLines;
    };
    const Case cases[] = {
        {"Mario Giuseppe An", {q("Dott. Mario Giuseppe An Rossi")}},
        {"Mario Giuseppe Ant", {q("Dott. Mario Giuseppe Ant"), q("Rossi")}},
    };
    struct Left {
        const char* what;
        float size;
        int bold, italic;
    };
    const Left previous[] = {
        {"a fresh surface", 0, 0, 0},
        {"a page's last line, small and italic", 7, 0, 1},
        {"a credit, bold italic 2 points", 2, 1, 1},
        {"a large plain text", 40, 0, 0},
    };
    const QImage art = picture(Qt::red);
    for (const Case& c : cases) {
        Fields campi = everyField();
        campi[data::kFirstNames] = q(c.firstNames);
        std::vector<std::vector<QString>> pages;
        for (const Left& left : previous) {
            SCOPED_TRACE(testing::Message() << c.firstNames << ", after " << left.what);
            RecordingSurface recorder;
            StyledWidths surface(recorder);
            if (left.size > 0) {
                surface.FontSize(left.size);
                surface.FontBold(left.bold);
                surface.FontItalic(left.italic);
            }
            Linea linea;
            ASSERT_TRUE(printing::printCards(surface, 4, 2, campi, {art, art, q("Tessolario Lab")}, linea, {}));
            std::vector<QString> page;
            for (const auto& printed : recorder.printed())
                page.push_back(printed.text + u'@' + QString::number(printed.x) + u',' + QString::number(printed.y));
            pages.push_back(page);
            // The first card's lines after its credit: the name on one line or two.
            const auto& printed = recorder.printed();
            ASSERT_GE(printed.size(), c.nameLines.size() + 1);
            for (std::size_t k = 0; k < c.nameLines.size(); ++k)
                EXPECT_EQ(printed[k + 1].text, c.nameLines[k]);
            EXPECT_NE(printed[c.nameLines.size() + 1].text, q("Rossi"));
        }
        for (std::size_t k = 1; k < pages.size(); ++k)
            EXPECT_EQ(pages[k], pages[0]) << c.firstNames << ", after " << previous[k].what;
    }
}

TEST_F(Page, ANameOfExactly40MillimetresStaysOnOneLine)
{
    Fields campi = everyField();
    campi[data::kFirstNames] = q("Mario Giuseppe Anton");  // full name 32 characters: 40 mm at 10 points
    print(4, 2, campi);
    EXPECT_TRUE(linea[printing::kSplitNameLine].isEmpty());
    EXPECT_EQ(linea[printing::kNameLine], q("Dott. Mario Giuseppe Anton Rossi"));
    campi[data::kFirstNames] = q("Mario Giuseppe Antoni");  // one character more: 41.25 mm at 10 points
    print(4, 2, campi);
    EXPECT_EQ(linea[printing::kSplitNameLine], q("Dott. Mario Giuseppe Antoni"));
    EXPECT_EQ(linea[printing::kNameLine], q("Rossi"));
}

TEST_F(Page, SetUpAndDrawingOrderOfTheFirstCard)
{
    print(6, 2, everyField());
    const auto& calls = surface.calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], (RecordingSurface::Call{Op::PaperSize, {}, {9}}));
    EXPECT_EQ(calls[1], (RecordingSurface::Call{Op::Orientation, {}, {1}}));
    EXPECT_EQ(calls[2], (RecordingSurface::Call{Op::ScaleMode, {}, {6}}));
    EXPECT_EQ(calls[3], (RecordingSurface::Call{Op::FontName, q("Times new roman"), {}}));

    // Card (1, 0): its two marks, the logos, the credit in "Arial special", the pass
    // through the event loop, then "Times new roman" for its lines.
    ASSERT_EQ(betweenCards.size(), 12u);
    std::size_t at = betweenCards[1];
    while (calls[at].op != Op::Line)
        ++at;
    const Op expected[] = {Op::Line, Op::Line, Op::PaintPicture, Op::PaintPicture, Op::FontName};
    for (Op op : expected)
        EXPECT_EQ(calls[at++].op, op);
    EXPECT_EQ(calls[at - 1].text, q("Arial special"));
    while (calls[at].op != Op::Print)
        ++at;
    EXPECT_EQ(calls[at].text, q("by Tessolario Lab"));
    EXPECT_EQ(betweenCards[2], at + 1) << "the event loop runs right after the credit";
    EXPECT_EQ(calls[at + 1].op, Op::FontName);
    EXPECT_EQ(calls[at + 1].text, q("Times new roman"));
}

TEST_F(Page, MarksFollowTheFixedPatternWhateverTheColumns)
{
    // One column: the edge ticks only. Three columns: nothing past the second.
    print(3, 1, everyField());
    EXPECT_EQ(surface.segments(), (std::vector<RecordingSurface::Segment>{
                                      {5, 95, 7, 95}, {194, 95, 196, 95}, {5, 190, 7, 190}, {194, 190, 196, 190}}));
    surface.clearRecord();
    print(2, 3, everyField());
    EXPECT_EQ(surface.segments(),
              (std::vector<RecordingSurface::Segment>{
                  {5, 142.5, 7, 142.5}, {194, 142.5, 196, 142.5}, {99, 142.5, 101, 142.5}, {100, 141.5, 100, 143.5}}));
    EXPECT_EQ(credits().size(), 6u);
}

TEST_F(Page, FractionalValuesGoThroughTheFormulas)
{
    // 2.5 rows: two rows of cells 114 mm high, no pitch cap; 1.5 columns: one column 139.33 wide.
    print(2.5, 1.5, everyField());
    ASSERT_EQ(credits().size(), 2u);
    const auto lines = cardLines(1);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_FLOAT_EQ(lines[0].bottom(), float(5 + 114 + 10));
    EXPECT_FLOAT_EQ(lines[1].bottom() - lines[0].bottom(), float(94.0 / 8));
    EXPECT_EQ(lines[0].size, 11);
    EXPECT_FLOAT_EQ(lines[0].right(), float(5 + 209 / 1.5 - 15 - 2 - 3));
}

TEST_F(Page, RefusedLayoutValuesDrawNothingAndKeepLinea)
{
    linea[0] = q("da un file");
    for (auto [R, C] : {std::pair{0.0, 2.0}, {6.0, 0.0}, {-1.0, 1.0}, {101.0, 1.0}, {1.0, 1e9}}) {
        EXPECT_FALSE(printing::printCards(surface, R, C, everyField(), {cg, cn, q("x")}, linea, {}));
    }
    EXPECT_TRUE(surface.calls().empty());
    EXPECT_EQ(linea[0], q("da un file"));
}

TEST_F(Page, TheLargestAcceptedPageEnds)
{
    print(100, 100, everyField());
    EXPECT_EQ(credits().size(), 10000u);
    EXPECT_EQ(surface.endDocs(), 1);
}

// ---- The card lines, their count and the name split, as one table.

struct LinesCase {
    const char* what;
    Fields campi;
    std::array<const char*, 9> lines;  // Linea entries 0 to 8
    int firstEntry;
    int lineCount;
};

Fields with(std::initializer_list<std::pair<int, const char*>> values)
{
    Fields campi;
    for (const auto& [index, text] : values)
        campi[index] = q(text);
    return campi;
}

TEST(CardLines, AsComposedFromTheFields)
{
    const std::vector<LinesCase> cases = {
        {"every field",
         everyField(),
         {"", "Dott. Mario Rossi", "Presidente del circolo", "Via Roma 1", "00100 Roma", "Tel.: 06 123 456",
          "Cell.: +39 333 1234567", "e-mail: mario.rossi@example.org", "Internet: www.example.org"},
         1,
         8},
        {"nothing", Fields{}, {"", "", "", "", "", "", "", "", ""}, 1, 1},
        {"no title", with({{1, "Mario"}, {2, "Rossi"}}), {"", "Mario Rossi", "", "", "", "", "", "", ""}, 1, 1},
        {"no first name", with({{0, "Dott."}, {2, "Rossi"}}), {"", "Dott.  Rossi", "", "", "", "", "", "", ""}, 1, 1},
        {"spaces at the ends of every part",
         with({{0, " Dott. "},
               {1, " Mario "},
               {2, " Rossi "},
               {3, "  Socio  "},
               {4, " Via Po "},
               {5, " 10100 "},
               {6, " Torino "}}),
         {"", "Dott.   Mario   Rossi", "Socio", "Via Po", "10100   Torino", "", "", "", ""},
         1,
         4},
        {"city without postcode", with({{6, "Roma"}}), {"", "", "", "", "Roma", "", "", "", ""}, 1, 1},
        {"postcode without city", with({{5, "00100"}}), {"", "", "", "", "00100", "", "", "", ""}, 1, 1},
        {"phones of spaces, and with spaces around",
         with({{7, "   "}, {8, "  333 1  "}}),
         {"", "", "", "", "", "", "Cell.: 333 1", "", ""},
         1,
         1},
        {"addresses in capitals, the rest keeps its case",
         with({{3, "CAPO"}, {9, " MARIO@EXAMPLE.ORG "}, {10, "WWW.EXAMPLE.ORG"}}),
         {"", "", "CAPO", "", "", "", "", "e-mail: mario@example.org", "Internet: www.example.org"},
         1,
         3},
        {"a tab is not a space", with({{7, "\t1"}}), {"", "", "", "", "", "Tel.: \t1", "", "", ""}, 1, 1},
        {"name split",
         with({{0, "Dott."}, {1, "Mario Giuseppe Antonio"}, {2, "Rossi Bianchi"}, {9, "m@x"}}),
         {"Dott. Mario Giuseppe Antonio", "Rossi Bianchi", "", "", "", "", "", "e-mail: m@x", ""},
         0,
         3},
        {"name split without title and first names",
         with({{2, "Rossiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"}}),
         {"", "Rossiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", "", "", "", "", "", "", ""},
         0,
         1},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSurface surface;
        Linea linea;
        linea.fill(q("vecchio"));
        const printing::PageLayout layout = printing::setUpPage(surface, 6, 2, c.campi, linea);
        for (int entry = 0; entry < 9; ++entry)
            EXPECT_EQ(linea[entry], q(c.lines[entry])) << "entry " << entry;
        for (int entry = 9; entry < 21; ++entry)
            EXPECT_TRUE(linea[entry].isEmpty()) << "entry " << entry;
        EXPECT_EQ(layout.firstEntry, c.firstEntry);
        EXPECT_EQ(layout.lineCount, c.lineCount);
    }
}

TEST(CardLines, StyleByEntryAndRows)
{
    struct Style {
        const char* line;
        int bold;
        int italic;
        double sizes[6];  // points, for 1 to 6 rows
    };
    const Style styles[9] = {
        {"title and first names", 1, 0, {12, 11, 11, 10, 10, 9}},
        {"name", 1, 0, {12, 11, 11, 10, 10, 9}},
        {"role", 0, 0, {10, 9, 9, 8, 8, 7}},
        {"street address", 0, 1, {10, 9, 9, 8, 8, 7}},
        {"postcode and city", 1, 0, {10, 9, 9, 8, 8, 7}},
        {"landline", 0, 0, {10, 9, 9, 8, 8, 7}},
        {"mobile", 0, 0, {10, 9, 9, 8, 8, 7}},
        {"e-mail", 0, 1, {10, 9, 9, 8, 8, 7}},
        {"web site", 0, 1, {10, 9, 9, 8, 8, 7}},
    };
    for (int entry = 0; entry <= 8; ++entry) {
        const Style& style = styles[entry];
        SCOPED_TRACE(style.line);
        for (int R = 1; R <= 6; ++R)
            EXPECT_EQ(printing::lineSize(entry, R), style.sizes[R - 1]) << R << " rows";
        EXPECT_EQ(printing::lineBold(entry), style.bold);
        EXPECT_EQ(printing::lineItalic(entry), style.italic);
    }
    EXPECT_TRUE(printing::spansWholeCard(q("e-mail: a@b")));
    EXPECT_TRUE(printing::spansWholeCard(q("Internet: x")));
    EXPECT_TRUE(printing::spansWholeCard(q("Ufficio e-mail")));
    EXPECT_FALSE(printing::spansWholeCard(q("E-mail")));
    EXPECT_FALSE(printing::spansWholeCard(q("Internet")));
    EXPECT_FALSE(printing::spansWholeCard(q("internet: x")));
}

// ---- Pitch and offset.

TEST(PageLayout, PitchAndOffsetForEveryListedRowsValueAndLineCount)
{
    // For 1 to 9 card lines: the pitch, capped for each listed rows value until
    // the lines no longer fit, and the offset of the first line's bottom.
    struct Rows {
        int R;
        double height;
        double pitch[9];
        double offset[9];
    };
    const Rows table[] = {
        {1, 285, {8, 8, 8, 8, 8, 8, 8, 8, 8}, {138.5, 134.5, 130.5, 126.5, 122.5, 118.5, 114.5, 110.5, 106.5}},
        {2, 142.5, {7, 7, 7, 7, 7, 7, 7, 7, 7}, {67.75, 64.25, 60.75, 57.25, 53.75, 50.25, 46.75, 43.25, 39.75}},
        {3, 95, {6, 6, 6, 6, 6, 6, 6, 6, 6}, {44.5, 41.5, 38.5, 35.5, 32.5, 29.5, 26.5, 23.5, 20.5}},
        {4,
         71.25,
         {5.2, 5.2, 5.2, 5.2, 5.2, 5.2, 5.2, 5.2, 5.2},
         {33.025, 30.425, 27.825, 25.225, 22.625, 20.025, 17.425, 14.825, 12.225}},
        {5,
         57,
         {4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 37.0 / 9},
         {26.25, 24, 21.75, 19.5, 17.25, 15, 12.75, 10.5, 10}},
        {6,
         47.5,
         {4, 4, 4, 4, 4, 4, 27.5 / 7, 3.4375, 27.5 / 9},
         {21.75, 19.75, 17.75, 15.75, 13.75, 11.75, 10, 10, 10}},
    };
    for (const Rows& rows : table) {
        for (int n = 1; n <= 9; ++n) {
            SCOPED_TRACE(testing::Message() << "R " << rows.R << " n " << n);
            Linea linea;
            for (int entry = 0; entry < n; ++entry)
                linea[entry] = q("x");
            const printing::PageLayout layout = printing::pageLayout(rows.R, 2, 0, linea);
            EXPECT_EQ(layout.lineCount, n);
            EXPECT_DOUBLE_EQ(layout.cardHeight, rows.height);
            EXPECT_DOUBLE_EQ(layout.pitch, rows.pitch[n - 1]);
            EXPECT_NEAR(layout.firstLineOffset, rows.offset[n - 1], 1e-12);
        }
    }
    Linea eight;
    for (int entry = 1; entry <= 8; ++entry)
        eight[entry] = q("x");
    const printing::PageLayout two = printing::pageLayout(6, 2, 1, eight);
    EXPECT_DOUBLE_EQ(two.cardWidth, 104.5);
    EXPECT_DOUBLE_EQ(two.leftMargin, 5);
    EXPECT_DOUBLE_EQ(two.pitch, 3.4375);
    EXPECT_DOUBLE_EQ(two.firstLineOffset, 10);
    const printing::PageLayout one = printing::pageLayout(1, 1, 1, eight);
    EXPECT_DOUBLE_EQ(one.cardWidth, 209);
    EXPECT_DOUBLE_EQ(one.leftMargin, 30);
    EXPECT_DOUBLE_EQ(one.firstLineOffset, 110.5);
    // Other rows values have no cap: the offset is 10 whatever the count.
    const printing::PageLayout seven = printing::pageLayout(7, 2, 1, eight);
    EXPECT_DOUBLE_EQ(seven.pitch, 145.0 / 56);  // 20 mm off a 40.71 mm card, in eight
    EXPECT_DOUBLE_EQ(seven.firstLineOffset, 10);
    EXPECT_FALSE(printing::pitchCap(2.5));
}

TEST(PageGrid, EveryCellRowByRowWithItsCorner)
{
    // Rows and columns values, and the cells' rows, columns, tops and lefts: T = 5 + r H,
    // L = m + c W, as many rows and columns as whole numbers below the values.
    struct Case {
        double R, C;
        std::vector<printing::Cell> cells;
    };
    const Case cases[] = {
        {1, 1, {{0, 0, 5, 30}}},
        {2, 2, {{0, 0, 5, 5}, {0, 1, 5, 109.5}, {1, 0, 147.5, 5}, {1, 1, 147.5, 109.5}}},
        {2.5, 1.5, {{0, 0, 5, 5}, {1, 0, 119, 5}}},
        {1, 3, {{0, 0, 5, 5}, {0, 1, 5, 5 + 209.0 / 3}, {0, 2, 5, 5 + 2 * 209.0 / 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.R << " x " << c.C);
        const std::vector<printing::Cell> cells = printing::pageGrid(printing::pageLayout(c.R, c.C, 1, {}));
        EXPECT_EQ(cells, c.cells);
    }
    const std::vector<printing::Cell> six = printing::pageGrid(printing::pageLayout(6, 2, 1, {}));
    ASSERT_EQ(six.size(), 12u);
    EXPECT_EQ(six[3], (printing::Cell{1, 1, 52.5, 109.5}));
    EXPECT_EQ(six.back(), (printing::Cell{5, 1, 242.5, 109.5}));
}

// ---- Reading the rows and columns texts.

TEST(LeadingNumber, ReadsTheNumberAtTheStart)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<const char*, double> cases[] = {
        {"6", 6},
        {"  2", 2},
        {" 3x", 3},
        {"2,5", 2},
        {"2.5", 2.5},
        {".5", 0.5},
        {"5.", 5},
        {"+4", 4},
        {"-3", -3},
        {"abc", 0},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {".", 0},
        {"x6", 0},
        {"0x10", 0},
        {"1e9", 1e9},
        {"1E2", 100},
        {"2d1", 2},
        {"1e+2", 100},
        {"5e-1", 0.5},
        {"1e", 1},
        {"1e+", 1},
        {"3 4", 3},
        {"\t6", 0},
        {"1e-999", 0},
        {"1e999", infinity},
        {"-1e999", -infinity},
        {"٦", 0},  // a digit of another script is not a number here
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(printing::leadingNumber(q(text)), value) << text;

    // Out of a double's range, the first digit's place decides between too big and
    // too small, whatever the exponent's sign.
    const QString many = QString(357, u'7');
    const std::pair<QString, double> far[] = {
        {many + u".25e-2"_s, infinity},
        {QString(906, u'9') + u"E-565"_s, infinity},
        {u"-"_s + many + u"e-40"_s, -infinity},
        {u"0."_s + QString(400, u'0') + u"1e+60"_s, 0},
        {u"0.000"_s + many + u"e-340"_s, 0},
        {u"1e-99999999999999999999999"_s, 0},
        {u"1e99999999999999999999999"_s, infinity},
    };
    for (const auto& [text, value] : far)
        EXPECT_EQ(printing::leadingNumber(text), value)
            << text.left(8).toStdString() << "... (" << text.size() << " characters)";
}

TEST(LeadingNumber, AcceptedValuesAreFromOneUpToAHundred)
{
    for (double value : {1.0, 1.5, 6.0, 100.0})
        EXPECT_TRUE(printing::acceptedLayoutValue(value)) << value;
    // Below 1 the page would have no card at all.
    for (double value : {0.5, 0.999, 1e-300, 0.0, -0.0, -1.0, 100.5, 1e9, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(printing::acceptedLayoutValue(value)) << value;
}

}  // namespace
