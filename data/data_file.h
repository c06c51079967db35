#pragma once

#include "card_fields.h"
#include "numbered_files.h"
#include "outcome.h"

#include <QString>

#include <array>

namespace data {

inline constexpr int kFileLines = 13;  // eleven fields, rows, columns

// What the window holds: the eleven field texts and the two page-layout texts.
struct PersonalData {
    Fields campi;
    QString righe = QStringLiteral("6");
    QString colonne = QStringLiteral("2");

    friend bool operator==(const PersonalData&, const PersonalData&) = default;
};

// Writes `values` to the default data file as thirteen lines, file number 1. On
// failure the file keeps its old content.
Outcome MemorizzaDati(NumberedFiles& files, const QString& fileDefault, const PersonalData& values);

// Reads up to 21 lines of `fileDaCaricare` into `linea` (entries past the file's
// last line are left as they were), then sets `values` from them: fields cut to
// their limits, the combo texts whole. A field that has no line in this file is
// emptied; a combo text with no line keeps its value. On failure `values` is
// unchanged and no file is left open. File number 1.
Outcome CaricaDatiDiDefault(NumberedFiles& files, const QString& fileDaCaricare, Linea& linea,
                            PersonalData& values);

// Copies every line of input number `from` to output number `to`, each ended by
// CR LF whatever ended it in the source. Both numbers must be open; closes neither,
// so on failure the caller discards the target.
Outcome copyLines(NumberedFiles& files, int from, int to);

}  // namespace data
