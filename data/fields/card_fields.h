#pragma once

// The window's field texts and its Linea, as plain types: the data file reads and
// writes them, the print command makes card lines of them. Header only, Qt Core's
// QString alone, so the printing code takes these without linking the data files.

#include <QString>

#include <array>

namespace data {

// The fields by index, as the window's txtCampo(0) to txtCampo(10) number them.
enum Field : int {
    kTitle,
    kFirstNames,
    kSurname,
    kRole,
    kStreetAddress,
    kPostcode,
    kCity,
    kLandline,
    kMobile,
    kEmail,
    kWebSite,
};

inline constexpr int kFieldCount = kWebSite + 1;
inline constexpr int kLineaSize = 21;  // Linea(0) to Linea(20)

// Length limit of each field, by index.
inline constexpr std::array<int, kFieldCount> kFieldLimits = [] {
    std::array<int, kFieldCount> limits{};
    limits[kTitle] = 20;
    limits[kFirstNames] = 25;
    limits[kSurname] = 25;
    limits[kRole] = 35;
    limits[kStreetAddress] = 35;
    limits[kPostcode] = 5;
    limits[kCity] = 28;
    limits[kLandline] = 18;
    limits[kMobile] = 18;
    limits[kEmail] = 50;
    limits[kWebSite] = 60;
    return limits;
}();

// Length limit of the rows and columns texts, and of what a data file's later lines
// keep: a line edit's own limit in Qt and in the edit control the window was drawn
// with. Far past any number a page can take, and past any text a person types there.
inline constexpr int kLayoutTextLimit = 32767;

// The eleven field texts, numbered as above.
using Fields = std::array<QString, kFieldCount>;
// The window's Linea: a data file's lines when it is read, the card lines when the
// print command fills entries 0 to 8.
using Linea = std::array<QString, kLineaSize>;

}  // namespace data
