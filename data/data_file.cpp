#include "data_file.h"

namespace data {

namespace {

constexpr int kFile = 1;  // the data file is always file number 1
constexpr int kRigheLine = kFieldCount;        // Linea(11)
constexpr int kColonneLine = kFieldCount + 1;  // Linea(12)

}  // namespace

Outcome MemorizzaDati(NumberedFiles& files, const QString& fileDefault, const PersonalData& values)
{
    if (Outcome opened = files.openOutput(kFile, fileDefault); !opened)
        return opened;
    // The values go out as the window holds them: nothing is trimmed, cut or checked.
    Outcome written = Outcome::success();
    const auto write = [&](const QString& line) {
        if (written)
            written = files.writeLine(kFile, line);
    };
    for (const QString& campo : values.campi)
        write(campo);
    write(values.righe);
    write(values.colonne);
    if (!written) {
        files.discard(kFile);  // the old file stays whole
        return written;
    }
    return files.close(kFile);
}

Outcome CaricaDatiDiDefault(NumberedFiles& files, const QString& fileDaCaricare, Linea& linea,
                            PersonalData& values)
{
    if (Outcome opened = files.openInput(kFile, fileDaCaricare); !opened)
        return opened;

    // Entries past the file's last line keep what an earlier read or the print
    // command left in them; only `read` of them come from this file.
    int read = 0;
    for (; read < kLineaSize && !files.atEnd(kFile); ++read) {
        if (Outcome line = files.readLine(kFile, linea[read]); !line) {
            files.close(kFile);
            return line;
        }
    }
    files.close(kFile);

    // A short file empties the fields it has no line for, rather than showing what an
    // earlier file left in Linea; the combo boxes keep their texts, so the page layout
    // is never lost.
    for (int i = 0; i < kFieldCount; ++i)
        values.campi[i] = i < read ? linea[i].left(kFieldLimits[i]) : QString();
    if (read > kRigheLine)
        values.righe = linea[kRigheLine];
    if (read > kColonneLine)
        values.colonne = linea[kColonneLine];
    return Outcome::success();
}

Outcome copyLines(NumberedFiles& files, int from, int to)
{
    // A number that is not open would otherwise pass for an empty file.
    if (!files.isOpen(from) || !files.isOpen(to))
        return Outcome::failure(QStringLiteral("Copia impossibile: il file numero %1 o %2 non è aperto.")
                                    .arg(from)
                                    .arg(to));
    QString line;
    while (!files.atEnd(from)) {
        if (Outcome read = files.readLine(from, line); !read)
            return read;
        if (Outcome written = files.writeLine(to, line); !written)
            return written;
    }
    return Outcome::success();
}

}  // namespace data
