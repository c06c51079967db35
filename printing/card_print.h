#pragma once

#include "card_fields.h"
#include "printer_surface.h"

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace printing {

// The window's eleven field texts and its Linea, which the print command fills
// with the card lines in entries 0 to 8.
using Fields = data::Fields;
using Linea = data::Linea;

inline constexpr char kTypeface[] = "Times new roman";      // the card lines
inline constexpr char kCreditTypeface[] = "Arial special";  // the author credit

// The number at the start of a text, as the print command reads the rows and
// columns: leading spaces skipped, an optional sign, digits with a full stop as
// decimal separator and an optional exponent ("1e9" is a thousand million).
// A text that does not start with a number reads as 0.
double leadingNumber(const QString& text);

// The largest rows or columns value the command prints. Beyond it a page takes
// ever longer to build and its cards become too small to hold a letter.
inline constexpr double kMaxCardsPerSide = 100;
// Whether a rows or columns value can be printed: at least 1, so that the page has
// a card, and at most 100.
bool acceptedLayoutValue(double value);

// Spaces (character 32 only) taken off both ends.
QString trimSpaces(const QString& text);

// The card lines by their Linea entry.
enum CardLine : int {
    kSplitNameLine,  // title and first names, only after a name split
    kNameLine,       // title, first names and surname; the surname alone after a split
    kRoleLine,
    kStreetLine,
    kCityLine,  // postcode and city
    kLandlineLine,
    kMobileLine,
    kEmailLine,
    kWebLine,
};
inline constexpr int kLastCardLine = kWebLine;
// Each card reads Linea down to here: the entries past the last card line are
// always empty while a page is drawn, and print nothing.
inline constexpr int kLastDrawnEntry = 10;

// Entry 1 of the card lines before any name split: title, first names, surname.
QString fullName(const Fields& campi);
// The card lines in Linea entries 0 to 8 (kLastCardLine), every other entry empty. A name split
// moves title and first names to entry 0 and leaves the surname in entry 1.
Linea cardLines(const Fields& campi, bool nameSplit);

// Style of card line `entry` on a page of `R` rows.
double lineSize(int entry, double R);  // points: 12 - floor(R / 2) for the name, 2 less below
int lineBold(int entry);               // 1 for the name lines and postcode and city
int lineItalic(int entry);             // 1 for the street address, e-mail and web site
// The e-mail and web lines (and any line that shows their markers) start at the
// card's left edge; the others 44 mm in, clear of the logos.
bool spansWholeCard(const QString& line);

// The numbers that place the lines inside every card. The card design writes its
// formulas with one letter for each (in the comments, and in pageLayout()).
struct PageLayout {
    double rows = 1;             // R: the rows value
    double columns = 1;          // C: the columns value
    double cardWidth = 0;        // W
    double cardHeight = 0;       // H
    int firstEntry = 1;          // s: the first Linea entry printed, 0 after a name split
    int lineCount = 1;           // n: the number of card lines, at least 1
    double pitch = 0;            // p: from one line's bottom to the next one's
    double firstLineOffset = 0;  // d: from a card's top to the bottom of its first line
    double leftMargin = 0;       // m
};

// The largest line pitch for `R` rows; none for a value outside 1 to 6.
std::optional<double> pitchCap(double R);
// Card size, line count, pitch, offset and margin for the lines in `linea`.
PageLayout pageLayout(double R, double C, int s, const Linea& linea);

// Prints one line: `Txt` trimmed, shortened from its end until it is less than
// 2 mm wider than the span from `daOrizz` to `aOrizz`, placed left (0), centred
// (1, 1 mm left of the middle) or right (2, 3 mm short of `aOrizz`; any other
// `Allineato` puts it at x 0), with its line box ending at `RigaStampaVerticale`.
// A blank text changes nothing on the surface. Sets bold, italic and size, never
// the typeface.
void StampaTesto(PrinterSurface& surface, const QString& Txt, double RigaStampaVerticale, double daOrizz, double aOrizz,
                 int Grassetto, int Corsivo, double Size, int Allineato);

// The first half of the print command, after the printer dialog: an A4 portrait
// page in millimetres in "Times new roman", the card lines written to `linea`
// (all 21 entries), and the numbers that place them.
PageLayout setUpPage(PrinterSurface& surface, double R, double C, const Fields& campi, Linea& linea);

// What every card carries besides its lines. Pictures are shared: a copy is cheap.
struct CardArt {
    QImage pictureCG;  // left logo
    QImage pictureCN;  // right logo
    QString credit;    // the author credit, printed after "by "
};

// One page of cards, as the print command prints it: the field texts, the rows and
// columns values and the art of every card.
struct CardPage {
    Fields campi;
    double R = 0;  // the rows value
    double C = 0;  // the columns value
    CardArt art;
};

// One card's place on the page: its row and column, from 0, and the top-left
// corner of its cell.
struct Cell {
    int row = 0;
    int column = 0;
    double top = 0;   // T = 5 + r * H
    double left = 0;  // L = m + c * W

    friend bool operator==(const Cell&, const Cell&) = default;
};

// Every card of the page, row by row and left to right. A fractional rows or
// columns value gets as many rows or columns as there are whole numbers below it.
std::vector<Cell> pageGrid(const PageLayout& layout);

// What a card puts on the page, in the order it is drawn: the cut marks of the
// boundary above its row (none in the first row, and only the first two columns
// draw any), the two logos, the author credit, and its lines from the start index
// down, each through StampaTesto.
enum class CardPart { CutMarks, Logos, Credit, Lines };

// The second half: every card of the page, part by part, then the end of the page.
// `beforePart`, when given, runs before each part of each card.
void drawPage(PrinterSurface& surface, const PageLayout& layout, const Linea& linea, const CardArt& art,
              const std::function<void(const Cell& cell, CardPart part)>& beforePart);

// The whole page after the dialog: setUpPage, then drawPage; `betweenCards` runs
// once per card, after its credit and before its lines. Rows and columns
// must be accepted values (acceptedLayoutValue); otherwise nothing is drawn,
// `linea` is left as it was and the result is false.
bool printCards(PrinterSurface& surface, double R, double C, const Fields& campi, const CardArt& art, Linea& linea,
                const std::function<void()>& betweenCards);

}  // namespace printing
