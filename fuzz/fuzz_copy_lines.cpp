// Any bytes as the source of the load or save copy: the target must hold the
// source's lines, byte for byte, each ended by CR LF whatever ended it in the source.
// A UTF-8 source (after its byte-order mark) gives the same texts: in Windows-1252
// when every one fits it, otherwise in UTF-8 after the mark.

#include "data_file.h"
#include "fuzz_support.h"
#include "numbered_files.h"
#include "windows1252.h"

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

#include <cstddef>
#include <cstdint>

namespace {

QTemporaryDir* folder = nullptr;
QString source;
QString target;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = new QTemporaryDir;
    fuzz::check(folder->isValid(), "a temporary folder");
    source = folder->filePath(QStringLiteral("scelto.tsl"));
    target = folder->filePath(QStringLiteral("Tessola.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(bytes), qsizetype(size));
    fuzz::writeFile(source, file);

    data::NumberedFiles files;
    fuzz::check(files.openInput(1, source).ok(), "the source opens");
    fuzz::check(files.openOutput(2, target).ok(), "the target opens");
    fuzz::check(data::copyLines(files, 1, 2).ok(), "the copy runs to the end");
    fuzz::check(files.close(2).ok(), "the target lands");
    fuzz::check(files.close(1).ok(), "the source closes");

    QByteArray expected;
    if (!fuzz::isUtf8File(file)) {
        for (const QByteArray& line : fuzz::expectedLines(file))
            expected += line + "\r\n";
        fuzz::check(fuzz::readFile(target) == expected, "the target is the source's lines, each ended by CR LF");
        return 0;
    }
    QStringList texts;
    for (const QByteArray& line : fuzz::expectedLines(file.mid(3)))
        texts << fuzz::utf8Line(line);
    // A text fits the code page when its bytes there read back as the same text.
    const bool fits = std::all_of(texts.begin(), texts.end(), [](const QString& text) {
        return data::fromWindows1252(data::toWindows1252(text)) == text;
    });
    if (!fits)
        expected = "\xEF\xBB\xBF";
    for (const QString& text : texts)
        expected += (fits ? data::toWindows1252(text) : text.toUtf8()) + "\r\n";
    fuzz::check(fuzz::readFile(target) == expected, "the target holds the source's texts, each ended by CR LF");
    return 0;
}
