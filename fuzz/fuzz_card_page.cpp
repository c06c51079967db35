// Any field texts and any rows and columns texts through the page of cards on the
// recording surface: the page is refused exactly when rows or columns read 0 or
// less or more than 100; otherwise it ends once, every cut mark is one of the fixed
// pattern at a row boundary, every card has its two logos where the card design
// puts them, and every text is a trimmed line of the card, cut only as far as its
// span needs, right-aligned 3 mm short of the card's text edge (the credit centred),
// on the rows the pitch gives. The same data print the same page twice.

#include "card_print.h"
#include "data_file.h"
#include "fuzz_support.h"
#include "recording_surface.h"
#include "windows1252.h"

#include <QImage>
#include <QRegularExpression>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using test_support::RecordingSurface;

constexpr double kTolerance = 1e-3;  // mm; positions are single precision

// The style of Linea entries 0 to 8: the name lines and the postcode with the city
// bold; the street address, the e-mail and the web site italic.
constexpr int kBold[9] = {1, 1, 0, 0, 1, 0, 0, 0, 0};
constexpr int kItalic[9] = {0, 0, 0, 1, 0, 0, 0, 1, 1};

bool near(double a, double b)
{
    return std::fabs(a - b) <= kTolerance * std::max(1.0, std::fabs(b) / 100);
}

struct Input {
    printing::Fields campi;
    QString righe;
    QString colonne;
    QString credit;
};

// The input as a data file: lines ended by CR; eleven fields (cut to their limits, as
// the window keeps them), rows, columns, then the credit. One byte a character in
// Windows-1252 (a CR LF ends a line too), or, when the first byte is odd, UTF-16 code units, lone halves of a
// pair included.
Input inputOf(const std::uint8_t* bytes, std::size_t size)
{
    QString text;
    if (size > 0 && bytes[0] % 2 == 1) {
        for (std::size_t i = 1; i + 1 < size; i += 2)
            text.append(QChar(char16_t(bytes[i] | bytes[i + 1] << 8)));
    } else if (size > 0) {
        text = data::fromWindows1252(QByteArrayView(bytes + 1, qsizetype(size - 1)));
    }
    QStringList lines = text.split(u'\r');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(u'\n'))
            lines[i].remove(0, 1);  // the LF of a CR LF
    }
    Input input;
    for (int i = 0; i < data::kFieldCount; ++i)
        input.campi[std::size_t(i)] = lines.value(i).left(data::kFieldLimits[std::size_t(i)]);
    input.righe = lines.value(11);
    input.colonne = lines.value(12);
    input.credit = lines.value(13).left(100);
    return input;
}

// Spaces (and only spaces) off both ends, by a pattern: a second way to the rule.
QString trimmed(const QString& text)
{
    static const QRegularExpression ends(QStringLiteral("^ +| +\\z"));  // \z: the very end, past any line feed
    return QString(text).remove(ends);
}

float widthOf(const QString& text, float size)
{
    return float(text.size()) * RecordingSurface::charWidth(size);
}

// `printed` is `source` trimmed, cut from its end only as far as the span needs:
// less than 2 mm wider than the span, and one character more would not be.
void checkFitted(const RecordingSurface::Printed& printed, const QString& source, double span)
{
    const QString whole = trimmed(source);
    fuzz::check(whole.startsWith(printed.text), "a printed text is the start of its trimmed line");
    const double limit = span + 2;
    const float width = widthOf(printed.text, printed.size);
    fuzz::check(printed.text.isEmpty() || width < limit, "a printed text is less than 2 mm wider than its span");
    if (printed.text.size() < whole.size()) {
        qsizetype next = printed.text.size() + 1;
        if (whole[next - 1].isHighSurrogate() && next < whole.size() && whole[next].isLowSurrogate())
            ++next;
        fuzz::check(widthOf(whole.left(next), printed.size) >= limit, "a text is cut only as far as it must");
    }
}

struct Page {
    RecordingSurface surface;
    printing::Linea linea;
    std::vector<std::size_t> cardStarts;  // prints made before each card's lines
    bool printed = false;
};

void print(Page& page, const Input& input, const QImage& cg, const QImage& cn, double R, double C)
{
    page.linea.fill(QStringLiteral("\u00A7"));
    page.printed = printing::printCards(page.surface, R, C, input.campi, {cg, cn, input.credit}, page.linea,
                                        [&] { page.cardStarts.push_back(page.surface.printed().size()); });
}

const QImage& picture(int which)
{
    static const QImage cg = [] {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }();
    static const QImage cn = [] {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    }();
    return which == 0 ? cg : cn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const Input input = inputOf(bytes, size);
    const double R = printing::leadingNumber(input.righe);
    const double C = printing::leadingNumber(input.colonne);
    const QImage& cg = picture(0);
    const QImage& cn = picture(1);

    Page page;
    print(page, input, cg, cn, R, C);
    const bool accepted = R >= 1 && R <= 100 && C >= 1 && C <= 100;
    fuzz::check(page.printed == accepted, "refused exactly when rows or columns read below 1 or above 100");
    if (!accepted) {
        fuzz::check(page.surface.calls().empty(), "a refused page draws nothing");
        for (const QString& entry : page.linea)
            fuzz::check(entry == QStringLiteral("\u00A7"), "a refused page leaves Linea alone");
        return 0;
    }

    const auto& calls = page.surface.calls();
    fuzz::check(page.surface.endDocs() == 1 && calls.back().op == RecordingSurface::Op::EndDoc,
                "the page ends once, last");

    // The card lines and the numbers of the page, from the rules.
    const printing::Fields& f = input.campi;
    const double nameSize = 12 - std::floor(R / 2);
    const QString fullName = trimmed(f[0] + u' ' + f[1] + u' ' + f[2]);
    const bool split = widthOf(fullName, float(nameSize)) > 40;
    printing::Linea expected;
    expected[0] = split ? trimmed(f[0] + u' ' + f[1]) : QString();
    expected[1] = split ? trimmed(f[2]) : fullName;
    expected[2] = trimmed(f[3]);
    expected[3] = trimmed(f[4]);
    expected[4] = trimmed(f[5] + u' ' + f[6]);
    const auto labelled = [](const char* label, const QString& value) {
        return value.isEmpty() ? QString() : QString::fromUtf8(label) + value;
    };
    expected[5] = labelled("Tel.: ", trimmed(f[7]));
    expected[6] = labelled("Cell.: ", trimmed(f[8]));
    expected[7] = labelled("e-mail: ", trimmed(f[9].toLower()));
    expected[8] = labelled("Internet: ", trimmed(f[10].toLower()));
    fuzz::check(page.linea == expected, "Linea holds the card lines and nothing else");

    const int s = split ? 0 : 1;
    std::vector<int> entries;  // the entries printed on every card, in order
    for (int entry = s; entry <= 8; ++entry) {
        if (!trimmed(expected[entry]).isEmpty())
            entries.push_back(entry);
    }
    int n = 0;
    for (int entry = s; entry <= 8; ++entry)
        n += expected[entry].isEmpty() ? 0 : 1;
    n = std::max(n, 1);
    const double W = 209 / C;
    const double H = 285 / R;
    double p = (H - 20) / n;
    const double caps[] = {8, 7, 6, 5.2, 4.5, 4};
    if (R == std::floor(R) && R >= 1 && R <= 6 && p > caps[int(R) - 1])
        p = caps[int(R) - 1];
    const double d = H / 2 - n * p / 2;
    const double m = C == 1 ? 30 : 5;
    const int rows = R >= 1 ? int(std::floor(R)) : 0;
    const int columns = C >= 1 ? int(std::floor(C)) : 0;

    // Logos: two a card, in card order.
    const auto& pictures = page.surface.pictures();
    fuzz::check(pictures.size() == std::size_t(2 * rows * columns), "two logos a card");
    // Cut marks: only the fixed pattern, at each row boundary, for the first two columns.
    const auto& segments = page.surface.segments();
    const std::size_t marksPerBoundary = (columns >= 1 ? 2 : 0) + (columns >= 2 ? 2 : 0);
    fuzz::check(segments.size() == std::size_t(std::max(rows - 1, 0)) * marksPerBoundary,
                "cut marks at every row boundary and nowhere else");
    std::size_t segment = 0;
    std::size_t logo = 0;
    fuzz::check(page.cardStarts.size() == std::size_t(rows * columns), "one pass of the event loop a card");

    const auto& printed = page.surface.printed();
    std::size_t at = 0;  // next print to look at
    for (int r = 0; r < rows; ++r) {
        const double T = 5 + r * H;
        for (int c = 0; c < columns; ++c) {
            const double L = m + c * W;
            const std::size_t card = std::size_t(r * columns + c);
            if (r != 0 && c < 2) {
                const float ym = float(T - 5);
                const RecordingSurface::Segment pattern[2][2] = {
                    {{5, ym, 7, ym}, {194, ym, 196, ym}},
                    {{99, ym, 101, ym}, {100, float(T - 5 - 1), 100, float(T - 5 + 1)}},
                };
                for (const auto& mark : pattern[c])
                    fuzz::check(segments[segment++] == mark, "a cut mark of the fixed pattern");
            }
            for (const double x : {L, L + 10}) {
                const auto& logoAt = pictures[logo++];
                fuzz::check(near(logoAt.x, x) && near(logoAt.y, T + H - 20), "a logo where the card design puts it");
            }

            // The credit, when its text is not blank.
            const QString credit = QStringLiteral("by ") + input.credit;
            if (!trimmed(credit).isEmpty()) {
                const auto& shown = printed.at(at++);
                fuzz::check(shown.font == QStringLiteral("Arial special") && shown.size == 2 && shown.bold == 1 &&
                                shown.italic == 1,
                            "the credit in its own font");
                checkFitted(shown, credit, (L + 10) - L);  // as the page computes it, rounding included
                if (!shown.text.isEmpty()) {
                    fuzz::check(near(shown.x, L + 5 - widthOf(shown.text, 2) / 2.0 - 1), "the credit is centred");
                    fuzz::check(shown.x >= 0, "a text is never left of the printable area");
                }
                fuzz::check(near(shown.bottom(), T + H - 10), "the credit ends 10 mm above the cell's bottom");
            }
            fuzz::check(page.cardStarts[card] == at, "the card's lines follow its credit");

            const double right = L + W - 3 * m - 2;  // the same m: one column sits further in
            double y = T + d;
            for (const int entry : entries) {
                fuzz::check(at < printed.size(), "every card line is printed");
                const auto& shown = printed[at++];
                const QString& line = expected[entry];
                const bool whole =
                    line.contains(QStringLiteral("Internet:")) || line.contains(QStringLiteral("e-mail"));
                const double left = whole ? L : L + 44;
                fuzz::check(shown.font == QStringLiteral("Times new roman"), "card lines in Times new roman");
                fuzz::check(shown.size == float(entry <= 1 ? nameSize : nameSize - 2), "the size of the line");
                fuzz::check(shown.bold == kBold[entry], "bold as the line");
                fuzz::check(shown.italic == kItalic[entry], "italic as the line");
                checkFitted(shown, line, right - left);
                if (!shown.text.isEmpty()) {
                    fuzz::check(near(shown.right(), right - 3), "a line ends 3 mm short of the card's text edge");
                    fuzz::check(shown.x >= 0, "a text is never left of the printable area");
                }
                fuzz::check(near(shown.bottom(), y), "a line ends where the pitch puts it");
                y += p;
            }
        }
    }
    fuzz::check(at == printed.size(), "nothing else is printed");

    // The same data on the same surface give the same page, whatever the last page left
    // (on a page of the listed sizes: a bigger one adds time, not cases).
    if (rows * columns > 12)
        return 0;
    const std::vector<RecordingSurface::Call> first = calls;
    page.surface.clearRecord();
    page.cardStarts.clear();
    print(page, input, cg, cn, R, C);
    fuzz::check(page.surface.calls() == first, "the same data print the same page");
    return 0;
}
