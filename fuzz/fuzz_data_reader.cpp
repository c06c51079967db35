// Any bytes as a personal-data file: the reader must take them apart by the line
// rule, keep every byte through the code page, cut each line to what it keeps,
// leave the entries past the file's last line alone, and write back what it read. A
// file that begins with the UTF-8 byte-order mark is read as UTF-8 after it.

#include "data_file.h"
#include "fuzz_support.h"
#include "windows1252.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

const QString kStale = QStringLiteral("\u00A7stale");  // no file line is this: every line is read new

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(bytes), qsizetype(size));

    data::Linea linea;
    linea.fill(kStale);
    data::PersonalData values;
    values.campi.fill(kStale);
    values.righe = kStale;
    values.colonne = kStale;

    data::readDataFile(file, linea, values);

    const bool utf8 = fuzz::isUtf8File(file);
    const std::vector<QByteArray> lines = fuzz::expectedLines(utf8 ? file.mid(3) : file);
    const std::size_t count = std::min<std::size_t>(lines.size(), data::kLineaSize);
    // A line is kept up to its field's limit, or the layout texts' past the fields,
    // never with half of a character made of two code units.
    const auto kept = [](std::size_t i) {
        return i < std::size_t(data::kFieldCount) ? data::kFieldLimits[i] : data::kLayoutTextLimit;
    };
    const auto cut = [](const QString& line, qsizetype limit) {
        QString start = line.left(limit);
        if (start.size() == limit && line.size() > limit && start.back().isHighSurrogate() &&
            line[limit].isLowSurrogate())
            start.chop(1);
        return start;
    };
    for (std::size_t i = 0; i < std::size_t(data::kLineaSize); ++i) {
        if (i < count && utf8) {
            fuzz::check(linea[i] == cut(fuzz::utf8Line(lines[i]), kept(i)), "Linea holds the UTF-8 file's line, cut");
        } else if (i < count) {
            fuzz::check(linea[i] == cut(data::fromWindows1252(lines[i]), kept(i)), "Linea holds the file's line, cut");
            fuzz::check(data::toWindows1252(linea[i]) == lines[i].left(kept(i)),
                        "every byte of a line survives the code page");
        } else {
            fuzz::check(linea[i] == kStale, "an entry past the last line is left alone");
        }
    }
    for (int i = 0; i < data::kFieldCount; ++i) {
        const QString& campo = values.campi[std::size_t(i)];
        fuzz::check(campo.size() <= data::kFieldLimits[std::size_t(i)], "a field within its limit");
        const QString expected = std::size_t(i) < count ? linea[std::size_t(i)] : QString();
        fuzz::check(campo == expected, "a field shows the start of its line, or nothing without one");
    }
    fuzz::check(values.righe == (count > 11 ? linea[11] : kStale), "the rows text is line 12, or kept");
    fuzz::check(values.colonne == (count > 12 ? linea[12] : kStale), "the columns text is line 13, or kept");

    // What was read is written back and reads the same: no CR can be in a value.
    QBuffer output;
    fuzz::check(output.open(QIODevice::WriteOnly), "a buffer opens");
    fuzz::check(data::writeDataFile(output, QStringLiteral("Tessola.ini"), values).ok(), "the values are written");
    data::PersonalData again;
    data::Linea scratch;
    data::readDataFile(output.data(), scratch, again);
    fuzz::check(again == values, "the written file reads back the same values");
    return 0;
}
