#pragma once

// The window's field texts and its Linea, as plain types: the data file reads and
// writes them, the print command makes card lines of them. Header only, Qt Core's
// QString alone, so the printing code takes these without linking the data files.

#include <QString>

#include <array>

namespace data {

inline constexpr int kFieldCount = 11;  // txtCampo(0) to txtCampo(10)
inline constexpr int kLineaSize = 21;   // Linea(0) to Linea(20)

// Length limit of each field, by index: 0 title, 1 first names, 2 surname, 3 role,
// 4 street address, 5 postcode, 6 city, 7 landline, 8 mobile, 9 e-mail, 10 web site.
inline constexpr std::array<int, kFieldCount> kFieldLimits{20, 25, 25, 35, 35, 5, 28, 18, 18, 50, 60};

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
