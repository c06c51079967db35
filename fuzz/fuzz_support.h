#pragma once

// What the fuzz targets share: a check that stops the run with a readable reason,
// and the program's line rule written out a second time, byte by byte, to compare
// the real reader against.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

// A line ends at CR LF or at a CR alone; a lone LF belongs to the line; a last line
// without terminator counts; nothing after the last terminator is no line.
inline std::vector<QByteArray> expectedLines(const QByteArray& bytes)
{
    std::vector<QByteArray> lines;
    QByteArray current;
    bool open = false;     // a line has started and not yet ended
    bool afterCr = false;  // the previous byte ended a line with a CR
    for (const char byte : bytes) {
        if (afterCr && byte == '\n') {
            afterCr = false;
            continue;  // the LF of a CR LF
        }
        afterCr = false;
        if (byte == '\r') {
            lines.push_back(current);
            current.clear();
            open = false;
            afterCr = true;
        } else {
            current.append(byte);
            open = true;
        }
    }
    if (open)
        lines.push_back(current);
    return lines;
}

// A file that begins with the UTF-8 byte-order mark holds UTF-8 after it; every other
// file is one byte a character in Windows-1252.
inline bool isUtf8File(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

// A line of a UTF-8 file, a mark at its start kept as the character it is.
inline QString utf8Line(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

}  // namespace fuzz
