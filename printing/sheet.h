#pragma once

// The sheet the cards are printed on, and the spots of it that the cut marks take
// whatever the cards: the one place that knows them.

#include <QPageSize>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace printing {

// A4, upright, in millimetres: the one paper the program prints on.
namespace a4 {
inline constexpr double kWidth = 210;
inline constexpr double kHeight = 297;
inline constexpr QPageSize::PageSizeId kPageSizeId = QPageSize::A4;
inline constexpr char kName[] = "A4";  // as printers and the spooler's job options name it

inline QPageSize pageSize()
{
    return QPageSize(kPageSizeId);
}

// Whether a paper of `mm`, upright or lying, is A4: to the millimetre, as spoolers
// give sizes in hundredths or tenths of a millimetre, rounded from points.
inline bool isA4(const QSizeF& mm)
{
    const double shorter = std::min(mm.width(), mm.height());
    const double longer = std::max(mm.width(), mm.height());
    return std::abs(shorter - kWidth) <= 1 && std::abs(longer - kHeight) <= 1;
}
}  // namespace a4

// The cut marks, on the same spots of the sheet whatever the columns: at each row
// boundary a 2 mm tick at each side of the sheet, and a cross 2 mm wide and high
// about x 100 between the first two columns (whose cells meet elsewhere).
namespace marks {
inline constexpr double kTickLength = 2;
inline constexpr double kLeftTickX = 5;
inline constexpr double kRightTickX = 194;
inline constexpr double kCrossX = 100;
inline constexpr double kCrossArm = 1;
}  // namespace marks

}  // namespace printing
