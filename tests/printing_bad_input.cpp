// Field texts no card was meant for, and the extremes of the rows and columns that
// are still printed, through the QPainter surface into a real PDF file: real fonts,
// real shaping, real fallbacks. The page still comes out as one page, and every line
// is fitted and placed by the rules with the widths the printer measures.

#include "card_fields.h"
#include "card_print.h"
#include "forwarding_surface.h"
#include "qt_printer_surface.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

// The QPainter surface the page is printed on, made before the surface that watches it.
struct OnPrinter {
    explicit OnPrinter(QPrinter& printer) : onPrinter(real, printer) {}
    printing::QtPrinterSurface real;
    printing::QtPrinterSurface::DrawingOn onPrinter;
};

// Passes every call to the QPainter surface and notes each printed text with where it
// went and how wide the printer measures it.
class NotingSurface final : private OnPrinter, public printing::ForwardingSurface {
public:
    struct Printed {
        QString text;
        QString font;
        float x, y, width;
    };

    explicit NotingSurface(QPrinter& printer) : OnPrinter(printer), ForwardingSurface(real) {}

    void FontName(const QString& name) override { m_font = name, ForwardingSurface::FontName(name); }
    void CurrentX(float x) override { m_x = x, ForwardingSurface::CurrentX(x); }
    void CurrentY(float y) override { m_y = y, ForwardingSurface::CurrentY(y); }
    void Print(const QString& text) override
    {
        printed.push_back({text, m_font, m_x, m_y, real.TextWidth(text)});
        ForwardingSurface::Print(text);
    }

    bool failed() const { return real.lastDocumentFailed(); }

    std::vector<Printed> printed;

private:
    QString m_font;
    float m_x = 0;
    float m_y = 0;
};

QImage picture(Qt::GlobalColor colour)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each field at its limit with what breaks naive text handling.
printing::Fields hostileFields()
{
    const auto fill = [](const QString& piece, int field) {
        const int limit = data::kFieldLimits[field];  // no field ever holds more
        return piece.repeated(limit / int(piece.size()) + 1).left(limit);
    };
    QString controls;
    for (char16_t code = 0; code < 0x20; ++code) {
        if (code != u'\r')
            controls.append(QChar(code));
    }
    printing::Fields campi;
    campi[0] = fill(controls + QChar(0x7F), 0);                                    // NUL, tabs, line feeds
    campi[1] = fill(u"\U0001F600"_s + QChar(0xD800) + u"x"_s + QChar(0xDC00), 1);  // emoji, lone halves of pairs
    campi[2] = fill(u"e\u0301\u0301\u0301\u0301"_s, 2);                            // stacked accents
    campi[3] = fill(u"\u202E\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 "_s, 3);  // right to left
    campi[4] = fill(u"\u200B\u200D\uFEFF\u00AD "_s, 4);                                       // invisible
    campi[5] = fill(QString(QChar(0xFFFF)) + QChar(0xFFFE), 5);                               // not characters
    campi[6] = fill(u"東京都渋谷区"_s, 6);  // another script, font fallback
    campi[7] = fill(u"   \t"_s, 7);         // blank but for a tab
    campi[8] =
        fill(u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00A0\u00AD\u00FF"_s, 8);  // bytes 0x80 to 0xFF of old files
    campi[9] = fill(u"\u0130"_s, 9);  // lower-cased it becomes two code units: the line grows
    campi[10] = fill(u"W"_s, 10);     // one word wider than any span
    return campi;
}

class BadInputPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(pdf());
    }
    QString pdf() const { return m_dir.filePath(u"biglietti.pdf"_s); }

    // The pages of the PDF file, as poppler counts them.
    int pages() const
    {
        const QRegularExpressionMatch match =
            QRegularExpression(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption)
                .match(test_support::outputOf(u"pdfinfo"_s, {pdf()}));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    bool print(NotingSurface& surface, double R, double C, const printing::Fields& campi)
    {
        return printing::printCards(surface, R, C, campi, {m_cg, m_cn, u"Tessolario Lab"_s}, m_linea, {});
    }

    QTemporaryDir m_dir;
    QPrinter m_printer{QPrinter::HighResolution};
    QImage m_cg = picture(Qt::red);
    QImage m_cn = picture(Qt::blue);
    printing::Linea m_linea;
};

TEST_F(BadInputPage, HostileFieldTextsStillGiveOnePageWithEveryLineFitted)
{
    // By the rules of the card, for each column: every line right-aligned 3 mm short
    // of its card's right limit, less than 2 mm wider than its span, so never left of
    // the span's start less 5 mm (44 mm into the card, or its left edge for the e-mail
    // and web lines); the credit centred 1 mm left of the middle of its 10 mm.
    struct Column {
        double cardLeft;
        double lineEnd;
        double creditMiddle;
        double ordinaryFrom;
        double wholeFrom;
    };
    struct Case {
        double R, C;
        std::vector<Column> columns;
    };
    const Case cases[] = {
        {6, 2, {{5, 89.5, 9, 44, 0}, {109.5, 194, 113.5, 148.5, 104.5}}},
        {1, 1, {{30, 144, 34, 69, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.R << " x " << c.C);
        NotingSurface surface(m_printer);
        ASSERT_TRUE(print(surface, c.R, c.C, hostileFields()));
        ASSERT_FALSE(surface.failed());
        EXPECT_EQ(pages(), 1);

        std::size_t lines = 0;
        for (const auto& printed : surface.printed) {
            SCOPED_TRACE(printed.text.toStdString());
            EXPECT_TRUE(std::isfinite(printed.width) && printed.width >= 0) << printed.width;
            // The card a text belongs to: the last whose left edge it does not lie 5 mm short of.
            std::size_t column = 0;
            while (column + 1 < c.columns.size() && printed.x + 5 >= c.columns[column + 1].cardLeft)
                ++column;
            const Column& card = c.columns[column];
            if (printed.font == u"Arial special") {
                EXPECT_NEAR(printed.x + printed.width / 2, card.creditMiddle, 1e-3);
                EXPECT_LT(printed.width, 12);
                continue;
            }
            ++lines;
            EXPECT_NEAR(printed.x + printed.width, card.lineEnd, 1e-3);
            const bool whole = printed.text.contains(u"e-mail"_s) || printed.text.contains(u"Internet:"_s);
            EXPECT_GE(printed.x, whole ? card.wholeFrom : card.ordinaryFrom);
        }
        // Title with first names and surname (split), role, street, postcode with city,
        // landline (a tab is not a space: it is not trimmed), mobile, e-mail and web.
        EXPECT_EQ(lines, std::size_t(c.R * c.C) * 9);
    }
}

TEST_F(BadInputPage, TheExtremesOfTheAcceptedRowsAndColumnsEndTheirPage)
{
    printing::Fields campi;
    campi[2] = u"Rossi"_s;
    campi[9] = u"mario@example.org"_s;
    // A hundred of each: ten thousand cards of type below a point, drawn at the
    // surface's smallest size; rows beyond 14 have a negative pitch and lines that
    // climb; 1 x 1 is the smallest page with a card.
    for (const auto& [R, C] : {std::pair{100.0, 100.0}, {20.5, 3.0}, {1.0, 1.0}, {1.999, 1.0}}) {
        SCOPED_TRACE(testing::Message() << R << " x " << C);
        NotingSurface surface(m_printer);
        ASSERT_TRUE(print(surface, R, C, campi));
        ASSERT_FALSE(surface.failed());
        EXPECT_EQ(pages(), 1);
        const std::size_t cards = std::size_t(std::floor(R)) * std::size_t(std::floor(C));
        EXPECT_EQ(surface.printed.size(), cards * 3) << "credit, surname and e-mail on every card";
        for (const auto& printed : surface.printed)
            EXPECT_TRUE(std::isfinite(printed.x) && std::isfinite(printed.y)) << printed.text.toStdString();
    }

    // Below 1 a page would come out without a card: refused, nothing drawn.
    const int before = pages();
    for (const auto& [R, C] : {std::pair{0.5, 2.0}, {1e-300, 1.0}, {1.0, 0.01}}) {
        SCOPED_TRACE(testing::Message() << R << " x " << C);
        NotingSurface surface(m_printer);
        EXPECT_FALSE(print(surface, R, C, campi));
        EXPECT_TRUE(surface.printed.empty());
    }
    EXPECT_EQ(pages(), before);
}

}  // namespace
