#include "card_print.h"

#include "sheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace printing {

namespace {

// An exponent is read up to here: the number it belongs to is then out of any
// double's range however many digits it has, and the sum below cannot overflow.
constexpr long long kExponentCeiling = 1'000'000'000;

bool isDigit(const QString& text, qsizetype at)
{
    return at < text.size() && text[at] >= u'0' && text[at] <= u'9';
}

// Card geometry of the design, in millimetres.
constexpr double kPrintableWidth = 209;   // shared by the columns
constexpr double kPrintableHeight = 285;  // shared by the rows
constexpr double kPageTop = 5;            // first row's top
constexpr double kMargin = 5;             // left margin
constexpr double kOneColumnIndent = 25;   // a single column sits further in
constexpr double kLogoBand = 20;          // logos start this far above the cell's bottom
constexpr double kCreditRise = 10;        // the credit ends this far above the cell's bottom
constexpr double kCreditSpan = 10;        // and is centred over the first 10 mm of the cell
constexpr double kSecondLogoShift = 10;
constexpr double kTextIndent = 44;  // ordinary lines keep clear of the logos
constexpr double kSplitWidth = 40;  // a wider full name goes on two lines
// The lines' right limit: three left margins and 2 mm more in from the card's right
// edge. The margin is the card's own, so one column's limit lies 92 mm in.
constexpr double kRightLimitMargins = 3;
constexpr double kRightLimitInset = 2;

}  // namespace

double leadingNumber(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    std::string number;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        if (text[at] == u'-')
            number += '-';
        ++at;
    }
    std::string integer;
    std::string fraction;
    while (isDigit(text, at))
        integer += char(text[at++].unicode());
    if (at < text.size() && text[at] == u'.') {
        ++at;
        while (isDigit(text, at))
            fraction += char(text[at++].unicode());
    }
    if (integer.empty() && fraction.empty())
        return 0;
    number += integer.empty() ? std::string("0") : integer;
    if (!fraction.empty())
        number += '.' + fraction;

    // A number may be written with an exponent ("1e9" is a thousand million, and is
    // refused); it counts only when digits follow it ("2e" reads 2).
    long long exponentValue = 0;
    if (at < text.size() && QStringView(u"eE").contains(text[at])) {
        qsizetype digits = at + 1;
        std::string exponent = "e";
        bool negative = false;
        if (digits < text.size() && (text[digits] == u'+' || text[digits] == u'-')) {
            negative = text[digits] == u'-';
            exponent += char(text[digits].unicode());
            ++digits;
        }
        if (isDigit(text, digits)) {
            while (isDigit(text, digits)) {
                // Far past any double either way; the sign is what still counts.
                exponentValue = std::min(exponentValue * 10 + (text[digits].unicode() - u'0'), kExponentCeiling);
                exponent += char(text[digits++].unicode());
            }
            number += exponent;
            if (negative)
                exponentValue = -exponentValue;
        }
    }

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Past what a double holds: beyond any accepted value, or too close to 0 to
        // be one; both are refused. Which of the two it is, the place of the first
        // digit that is not 0 tells, not the exponent's sign alone: 357 digits
        // before the point with "e-2" are still far too many.
        const std::size_t firstDigit = integer.find_first_not_of('0');
        const long long place = firstDigit != std::string::npos
                                    ? (long long)(integer.size() - firstDigit) - 1 + exponentValue
                                    : -(long long)fraction.find_first_not_of('0') - 1 + exponentValue;
        if (place < 0)
            return 0;
        const double infinity = std::numeric_limits<double>::infinity();
        return number.front() == '-' ? -infinity : infinity;
    }
    return error == std::errc() ? value : 0;
}

bool acceptedLayoutValue(double value)
{
    return value >= 1 && value <= kMaxCardsPerSide;
}

QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString fullName(const Fields& campi)
{
    return trimSpaces(campi[data::kTitle] + u' ' + campi[data::kFirstNames] + u' ' + campi[data::kSurname]);
}

Linea cardLines(const Fields& campi, bool nameSplit)
{
    using enum data::Field;
    Linea linea;
    if (nameSplit) {
        linea[kSplitNameLine] = trimSpaces(campi[kTitle] + u' ' + campi[kFirstNames]);
        linea[kNameLine] = trimSpaces(campi[kSurname]);
    } else {
        linea[kNameLine] = fullName(campi);
    }
    linea[kRoleLine] = trimSpaces(campi[kRole]);
    linea[kStreetLine] = trimSpaces(campi[kStreetAddress]);
    linea[kCityLine] = trimSpaces(campi[kPostcode] + u' ' + campi[kCity]);
    auto labelled = [&](CardLine entry, const char* label, const QString& value) {
        if (!value.isEmpty())
            linea[entry] = QString::fromUtf8(label) + value;
    };
    labelled(kLandlineLine, "Tel.: ", trimSpaces(campi[kLandline]));
    labelled(kMobileLine, "Cell.: ", trimSpaces(campi[kMobile]));
    // Addresses are printed in lower case whatever was typed.
    labelled(kEmailLine, "e-mail: ", trimSpaces(campi[kEmail].toLower()));
    labelled(kWebLine, "Internet: ", trimSpaces(campi[kWebSite].toLower()));
    return linea;
}

double lineSize(int entry, double R)
{
    const double nameSize = 12 - std::floor(R / 2);
    return entry <= kNameLine ? nameSize : nameSize - 2;
}

int lineBold(int entry)
{
    return entry == kSplitNameLine || entry == kNameLine || entry == kCityLine ? 1 : 0;
}

int lineItalic(int entry)
{
    // The street address, and everything below the mobile: the addresses and the
    // empty entries past them.
    return entry == kStreetLine || entry > kMobileLine ? 1 : 0;
}

bool spansWholeCard(const QString& line)
{
    // Case-sensitive, anywhere in the line: a role that mentions "e-mail" spans the card too.
    return line.contains(QStringLiteral("Internet:")) || line.contains(QStringLiteral("e-mail"));
}

std::optional<double> pitchCap(double R)
{
    static constexpr double caps[] = {8, 7, 6, 5.2, 4.5, 4};
    for (int rows = 1; rows <= 6; ++rows) {
        if (R == rows)
            return caps[rows - 1];
    }
    return std::nullopt;
}

PageLayout pageLayout(double R, double C, int s, const Linea& linea)
{
    PageLayout layout;
    layout.rows = R;
    layout.columns = C;
    layout.cardWidth = kPrintableWidth / C;    // W = 209 / C
    layout.cardHeight = kPrintableHeight / R;  // H = 285 / R
    layout.firstEntry = s;
    int n = 0;
    for (int entry = s; entry <= kLastCardLine; ++entry) {
        if (!linea[entry].isEmpty())
            ++n;
    }
    layout.lineCount = n < 1 ? 1 : n;
    // p = (H - 20) / n, and no more than the cap of the rows value
    layout.pitch = (layout.cardHeight - 20) / layout.lineCount;
    if (const std::optional<double> cap = pitchCap(R); cap && layout.pitch > *cap)
        layout.pitch = *cap;
    // d = H / 2 - (n * p) / 2: the n pitches that begin at the first line's bottom
    // are centred on the card's middle.
    layout.firstLineOffset = layout.cardHeight / 2 - (layout.lineCount * layout.pitch) / 2;
    // m = 5, or 5 + 25 for a single column
    layout.leftMargin = C == 1 ? kMargin + kOneColumnIndent : kMargin;
    return layout;
}

void StampaTesto(PrinterSurface& surface, const QString& Txt, double RigaStampaVerticale, double daOrizz, double aOrizz,
                 int Grassetto, int Corsivo, double Size, int Allineato)
{
    QString text = trimSpaces(Txt);
    if (text.isEmpty())
        return;  // a blank line leaves the surface's style as it was
    surface.FontBold(Grassetto);
    surface.FontItalic(Corsivo);
    surface.FontSize(float(Size));

    // The test comes before each cut and allows 2 mm beyond the span. A space a
    // cut leaves at the end stays and counts. An empty text ends the loop: with a
    // span of -2 mm or less nothing could ever be short enough.
    const double limit = (aOrizz - daOrizz) + 2;
    double width = surface.TextWidth(text);
    while (width >= limit && !text.isEmpty()) {
        const qsizetype last = text.size() - 1;
        const bool pair = last > 0 && text[last].isLowSurrogate() && text[last - 1].isHighSurrogate();
        text.chop(pair ? 2 : 1);
        width = surface.TextWidth(text);
    }

    double x = 0;
    switch (Allineato) {
    case 0:
        x = daOrizz;
        break;
    case 1:
        x = aOrizz + (daOrizz - aOrizz) / 2 - double(surface.TextWidth(text)) / 2 - 1;
        break;
    case 2:
        x = aOrizz - double(surface.TextWidth(text)) - 3;
        break;
    default:
        break;  // the left edge of the printable area
    }
    surface.CurrentX(float(x));
    surface.CurrentY(float(RigaStampaVerticale - double(surface.TextHeight(text))));
    surface.Print(text);
}

PageLayout setUpPage(PrinterSurface& surface, double R, double C, const Fields& campi, Linea& linea)
{
    surface.PaperSize(kPaperA4);
    surface.Orientation(kPortrait);
    surface.ScaleMode(kMillimetres);
    surface.FontName(QString::fromUtf8(kTypeface));

    // The full name is measured in the style it is printed in, so the same data
    // always give the same page, whatever the previous page left on the surface.
    linea.fill(QString());
    linea[kNameLine] = fullName(campi);
    surface.FontBold(lineBold(kNameLine));
    surface.FontItalic(lineItalic(kNameLine));
    surface.FontSize(float(lineSize(kNameLine, R)));
    const bool nameSplit = surface.TextWidth(linea[kNameLine]) > kSplitWidth;

    linea = cardLines(campi, nameSplit);
    return pageLayout(R, C, nameSplit ? kSplitNameLine : kNameLine, linea);
}

std::vector<Cell> pageGrid(const PageLayout& layout)
{
    std::vector<Cell> cells;
    for (int r = 0; r <= layout.rows - 1; ++r) {
        for (int c = 0; c <= layout.columns - 1; ++c)
            cells.push_back({r, c, kPageTop + r * layout.cardHeight, layout.leftMargin + c * layout.cardWidth});
    }
    return cells;
}

namespace {

constexpr CardPart kCardParts[] = {CardPart::CutMarks, CardPart::Logos, CardPart::Credit, CardPart::Lines};

void drawCardPart(PrinterSurface& surface, CardPart part, const PageLayout& layout, const Cell& cell,
                  const Linea& linea, const CardArt& art)
{
    switch (part) {
    case CardPart::CutMarks: {
        // On a fixed pattern at the row boundary, 5 mm above the row's cells.
        if (cell.row == 0)
            return;
        const double boundary = cell.top - kPageTop;
        using namespace marks;
        if (cell.column == 0) {
            surface.Line(float(kLeftTickX), float(boundary), float(kLeftTickX + kTickLength), float(boundary));
            surface.Line(float(kRightTickX), float(boundary), float(kRightTickX + kTickLength), float(boundary));
        } else if (cell.column == 1) {
            surface.Line(float(kCrossX - kCrossArm), float(boundary), float(kCrossX + kCrossArm), float(boundary));
            surface.Line(float(kCrossX), float(boundary - kCrossArm), float(kCrossX), float(boundary + kCrossArm));
        }
        return;
    }
    case CardPart::Logos: {
        const double logoTop = cell.top + layout.cardHeight - kLogoBand;
        surface.PaintPicture(art.pictureCG, float(cell.left), float(logoTop));
        surface.PaintPicture(art.pictureCN, float(cell.left + kSecondLogoShift), float(logoTop));
        return;
    }
    case CardPart::Credit:
        surface.FontName(QString::fromUtf8(kCreditTypeface));
        StampaTesto(surface, QStringLiteral("by ") + art.credit, cell.top + layout.cardHeight - kCreditRise, cell.left,
                    cell.left + kCreditSpan, 1, 1, 2, 1);
        return;
    case CardPart::Lines: {
        surface.FontName(QString::fromUtf8(kTypeface));
        double y = cell.top + layout.firstLineOffset;
        // The right limit: L + W - 3 * m - 2.
        const double right = cell.left + layout.cardWidth - kRightLimitMargins * layout.leftMargin - kRightLimitInset;
        for (int entry = layout.firstEntry; entry <= kLastDrawnEntry; ++entry) {
            const QString& line = linea[entry];
            if (line.isEmpty())
                continue;  // no gap: the next line takes its place
            const double left = spansWholeCard(line) ? cell.left : cell.left + kTextIndent;
            StampaTesto(surface, line, y, left, right, lineBold(entry), lineItalic(entry), lineSize(entry, layout.rows),
                        2);
            y += layout.pitch;
        }
        return;
    }
    }
}

}  // namespace

void drawPage(PrinterSurface& surface, const PageLayout& layout, const Linea& linea, const CardArt& art,
              const std::function<void(const Cell& cell, CardPart part)>& beforePart)
{
    for (const Cell& cell : pageGrid(layout)) {
        for (const CardPart part : kCardParts) {
            if (beforePart)
                beforePart(cell, part);
            drawCardPart(surface, part, layout, cell, linea, art);
        }
    }
    surface.EndDoc();
}

bool printCards(PrinterSurface& surface, double R, double C, const Fields& campi, const CardArt& art, Linea& linea,
                const std::function<void()>& betweenCards)
{
    if (!acceptedLayoutValue(R) || !acceptedLayoutValue(C))
        return false;
    const PageLayout layout = setUpPage(surface, R, C, campi, linea);
    drawPage(surface, layout, linea, art, [&](const Cell&, CardPart part) {
        if (part == CardPart::Lines && betweenCards)
            betweenCards();
    });
    return true;
}

}  // namespace printing
