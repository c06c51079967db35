#include "data_file.h"

#include "system_reason.h"
#include "text_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <system_error>

namespace data {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kFile = 1;                       // the data file is always file number 1
constexpr int kRigheLine = kFieldCount;        // Linea(11)
constexpr int kColonneLine = kFieldCount + 1;  // Linea(12)

// The file's thirteen lines: the values as the window holds them, nothing trimmed,
// cut or checked.
std::array<QString, kFileLines> fileLines(const PersonalData& values)
{
    std::array<QString, kFileLines> lines;
    std::copy(values.campi.begin(), values.campi.end(), lines.begin());
    lines[kRigheLine] = values.righe;
    lines[kColonneLine] = values.colonne;
    return lines;
}

// How much of line `index` of a data file the reader keeps: a field's line as much as
// the field holds, the rows and columns lines and the later ones up to the layout
// texts' limit.
int keptOfLine(int index)
{
    return index < kFieldCount ? kFieldLimits[index] : kLayoutTextLimit;
}

// `values` from the first `read` entries of Linea, the ones this file set. A short
// file empties the fields it has no line for, rather than showing what an earlier
// file left in Linea; the combo boxes keep their texts, so the page layout is never lost.
void takeLines(const Linea& linea, int read, PersonalData& values)
{
    for (int i = 0; i < kFieldCount; ++i)
        values.campi[i] = i < read ? linea[i] : QString();
    if (read > kRigheLine)
        values.righe = linea[kRigheLine];
    if (read > kColonneLine)
        values.colonne = linea[kColonneLine];
}

// Up to 21 lines into Linea, each cut to what it keeps, from a reader with atEnd() and
// readLine(QString&, int keep); then `values` from the ones this file set. Entries past
// the file's last line keep what an earlier read or the print command left in them.
// The rest of the file is read past too: a file larger than a data file can be, or one
// that cannot be read to its end, changes nothing.
template <typename Lines>
Outcome readLines(Lines&& lines, Linea& linea, PersonalData& values)
{
    int read = 0;
    for (; read < kLineaSize && !lines.atEnd(); ++read) {
        if (Outcome line = lines.readLine(linea[read], keptOfLine(read)); !line)
            return line;
    }
    for (QString past; !lines.atEnd();) {
        if (Outcome line = lines.readLine(past, 0); !line)
            return line;
    }
    takeLines(linea, read, values);
    return Outcome::success();
}

// Input number 1 as the lines of readLines.
struct InputLines {
    NumberedFiles& files;
    bool atEnd() const { return files.atEnd(kFile); }
    Outcome readLine(QString& line, int keep) { return files.readLine(kFile, line, keep); }
};

}  // namespace

Outcome MemorizzaDati(NumberedFiles& files, const QString& fileDefault, const PersonalData& values)
{
    if (Outcome opened = files.openOutput(kFile, fileDefault); !opened)
        return opened;
    for (const QString& line : fileLines(values)) {
        if (Outcome written = files.writeLine(kFile, line); !written) {
            files.discard(kFile);  // the old file stays whole
            return written;
        }
    }
    return files.close(kFile);
}

Outcome CaricaDatiDiDefault(NumberedFiles& files, const QString& fileDaCaricare, Linea& linea, PersonalData& values)
{
    if (Outcome opened = files.openInput(kFile, fileDaCaricare); !opened)
        return opened;
    // The window's values change only once the whole file is read.
    const Outcome read = readLines(InputLines{files}, linea, values);
    (void)files.close(kFile);  // an input closes without fail
    return read;
}

Outcome copyLines(NumberedFiles& files, int from, int to)
{
    // A number that is not open would otherwise pass for an empty file.
    if (!files.isOpen(from) || !files.isOpen(to))
        return Outcome::failure(u"Copia impossibile: il file numero %1 o %2 non è aperto."_s.arg(from).arg(to));
    QString line;
    while (!files.atEnd(from)) {
        if (Outcome read = files.readLine(from, line); !read)
            return read;
        if (Outcome written = files.writeLine(to, line); !written)
            return written;
    }
    return Outcome::success();
}

Outcome makeFolderCurrent(const QString& folder)
{
    std::error_code failed;
    std::filesystem::current_path(QFileInfo(folder).filesystemAbsoluteFilePath(), failed);
    if (failed)
        return Outcome::failure(u"Impossibile rendere corrente la cartella del programma:\r\r"_s +
                                QDir::toNativeSeparators(folder) + u'\r' + systemReason(failed));
    return Outcome::success();
}

Outcome copyDataFile(NumberedFiles& files, const QString& source, const QString& target)
{
    constexpr int kSource = 1;
    constexpr int kTarget = 2;
    if (Outcome opened = files.openInput(kSource, source); !opened)
        return opened;
    if (Outcome created = files.openOutput(kTarget, target); !created) {
        (void)files.close(kSource);  // an input closes without fail
        return created;              // SameFile when the target is the source under another name
    }
    if (Outcome copied = copyLines(files, kSource, kTarget); !copied) {
        files.discard(kTarget);
        (void)files.close(kSource);
        return copied;
    }
    Outcome landed = files.close(kTarget);
    (void)files.close(kSource);
    return landed;
}

bool replacesOtherData(NumberedFiles& files, const QString& fileDefault, const QString& given)
{
    const auto read = [&files](const QString& path) -> std::optional<PersonalData> {
        Linea linea;
        PersonalData values;
        if (!CaricaDatiDiDefault(files, path, linea, values))
            return std::nullopt;
        return values;
    };
    const std::optional<PersonalData> loaded = read(given);
    if (!loaded || !QFileInfo::exists(fileDefault))
        return false;
    const std::optional<PersonalData> kept = read(fileDefault);
    return !kept || *kept != *loaded;
}

bool holdsBinaryData(const QString& path)
{
    // A picture, a PDF or a program shows a NUL within its first block; a data file is
    // a few hundred bytes. Only an ordinary file is opened: a pipe would wait.
    constexpr qint64 kLooked = 64 * 1024;
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(kLooked).contains('\0');
}

void readDataFile(const QByteArray& bytes, Linea& linea, PersonalData& values)
{
    (void)readLines(LineReader(bytes), linea, values);  // bytes in memory read without fail
}

Outcome writeDataFile(QIODevice& device, const QString& shownPath, const PersonalData& values)
{
    LineWriter writer;
    for (const QString& line : fileLines(values))
        writer.writeLine(line);
    return writeWhole(device, shownPath, writer.bytes());
}

}  // namespace data
