#pragma once

#include "card_fields.h"
#include "numbered_files.h"
#include "outcome.h"

#include <QString>

#include <array>

class QIODevice;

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
// last line are left as they were), then sets `values` from them. Each line is cut
// as it is read: a field's to its limit, the others to kLayoutTextLimit, so a file
// of long lines takes no more memory than a short one. A field that has no line in
// this file is emptied; a combo text with no line keeps its value. On failure
// `values` is unchanged and no file is left open. File number 1.
Outcome CaricaDatiDiDefault(NumberedFiles& files, const QString& fileDaCaricare, Linea& linea, PersonalData& values);

// Copies every line of input number `from` to output number `to`, each ended by
// CR LF whatever ended it in the source. Both numbers must be open; closes neither,
// so on failure the caller discards the target.
Outcome copyLines(NumberedFiles& files, int from, int to);

// Makes `folder` the process's current folder, as the load and save commands make
// the program's folder current before their copy: relative names resolve there from
// then on. (No drive of its own off Windows: the folder alone is made current.)
Outcome makeFolderCurrent(const QString& folder);

// The copy of the load and save commands, once a name is chosen: every line of
// `source` (number 1) copied to `target` (number 2), both closed again. The target
// replaces the old file only when the copy is whole: one that fails part-way is
// dropped and the old target stays as it was. Outcome::Kind::SameFile when `target`
// is `source` under any name; nothing is copied then.
Outcome copyDataFile(NumberedFiles& files, const QString& source, const QString& target);

// Whether loading `given` over the default data file `fileDefault` would put other
// data in place of data kept there: `given` can be read, and `fileDefault` exists and
// holds other data (or cannot be read to tell). The data are compared as
// CaricaDatiDiDefault reads each file into the same starting values: how lines end,
// and lines past the thirteenth, make no difference. File number 1.
bool replacesOtherData(NumberedFiles& files, const QString& fileDefault, const QString& given);

// Whether `path` plainly is no data file: its bytes hold a NUL, which no text has
// (a picture, a PDF or a program chosen by mistake). False as well when it cannot be
// read: the copy then says why.
bool holdsBinaryData(const QString& path);

// The same data file in memory, for a caller that holds the bytes rather than a file
// name: `bytes` read as CaricaDatiDiDefault reads its file, and `values` written to an
// open `device` as MemorizzaDati writes them (`shownPath` names it in a failure).
void readDataFile(const QByteArray& bytes, Linea& linea, PersonalData& values);
Outcome writeDataFile(QIODevice& device, const QString& shownPath, const PersonalData& values);

}  // namespace data
