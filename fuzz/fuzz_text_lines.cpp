// The line reader and writer of text_lines.h, on any bytes as the source of the load
// or save copy: what they copy must be the source's lines, byte for byte, each
// ended by CR LF whatever ended it in the source.
// A UTF-8 source (after its byte-order mark) gives the same texts: in Windows-1252
// when every one fits it, otherwise in UTF-8 after the mark.

#include "fuzz_support.h"
#include "text_lines.h"
#include "windows1252.h"

#include <QStringList>

#include <algorithm>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(bytes), qsizetype(size));

    // What the copy of the numbered files (copyLines) does with them: every line read,
    // then written.
    data::LineReader source(file);
    data::LineWriter target;
    while (!source.atEnd())
        target.writeLine(source.readLine());

    QByteArray expected;
    if (!fuzz::isUtf8File(file)) {
        for (const QByteArray& line : fuzz::expectedLines(file))
            expected += line + "\r\n";
        fuzz::check(target.bytes() == expected, "the target is the source's lines, each ended by CR LF");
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
    fuzz::check(target.bytes() == expected, "the target holds the source's texts, each ended by CR LF");
    return 0;
}
