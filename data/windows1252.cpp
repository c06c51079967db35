#include "windows1252.h"

#include <array>

namespace data {

namespace {

// Bytes 0x80 to 0x9F; every other byte is the Latin-1 character of the same number.
// The five holes of the code page keep their own number, so that no byte is lost.
constexpr std::array<char16_t, 32> kHigh{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

char16_t decode(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t(byte);
}

constexpr int kNoByte = -1;

int byteOf(char16_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return code;
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == code)
            return int(0x80 + i);
    }
    return kNoByte;
}

char encode(char16_t code)
{
    const int byte = byteOf(code);
    return byte == kNoByte ? '?' : char(byte);
}

}  // namespace

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes)
        *out++ = decode(static_cast<unsigned char>(byte));
    return text;
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        // A character outside the first plane is two code units but one character, so
        // one "?"; a surrogate is never in the table.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        *out++ = encode(unit.unicode());
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

bool fitsWindows1252(QStringView text)
{
    // A surrogate is never in the table, so a character past the first plane does not fit.
    for (const QChar unit : text) {
        if (byteOf(unit.unicode()) == kNoByte)
            return false;
    }
    return true;
}

}  // namespace data
