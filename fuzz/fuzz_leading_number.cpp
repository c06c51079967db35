// Any text as the rows or columns box: the number at its start, read a second way
// here (a pattern, then the C library), must agree with the print command's
// reading, and so must the decision to print or refuse.

#include "card_print.h"
#include "fuzz_support.h"

#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The input as the box's text: bytes as they come from a data file (one byte a
// character), or, when the first byte is odd, as UTF-16 code units, lone halves of
// a pair included, as text pasted into the box may hold.
QString textOf(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return {};
    if (bytes[0] % 2 == 0)
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes + 1), qsizetype(size - 1));
    QString text;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        text.append(QChar(char16_t(bytes[i] | bytes[i + 1] << 8)));
    return text;
}

struct Reference {
    double value = 0;
    bool underflow = false;  // too close to 0 for a double: 0 or the nearest tiny value both do
};

Reference reference(const QString& original)
{
    // Only ASCII can make a number; anything else, a lone half of a pair included
    // (which no pattern matcher takes), becomes a character that ends one.
    QString text = original;
    for (QChar& unit : text) {
        if (unit.unicode() > 0x7E)
            unit = u'~';
    }
    static const QRegularExpression number(QStringLiteral("^ *([+-]?)([0-9]*)(?:\\.([0-9]*))?"));
    static const QRegularExpression exponent(QStringLiteral("^[eE]([+-]?[0-9]+)"));
    const QRegularExpressionMatch head = number.match(text);
    const QString integer = head.captured(2);
    const QString fraction = head.captured(3);
    if (integer.isEmpty() && fraction.isEmpty())
        return {};
    QString written = head.captured(1) + (integer.isEmpty() ? QStringLiteral("0") : integer) + u'.' +
                      (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    const QRegularExpressionMatch tail = exponent.match(text.mid(head.capturedEnd(0)));
    if (tail.hasMatch())
        written += u'e' + tail.captured(1);

    const QByteArray c = written.toLatin1();
    errno = 0;
    Reference result;
    result.value = std::strtod(c.constData(), nullptr);
    result.underflow = errno == ERANGE && std::fabs(result.value) < 1;
    if (result.underflow || (result.value != 0 && std::fpclassify(result.value) == FP_SUBNORMAL))
        result.underflow = true;
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QString text = textOf(bytes, size);
    const double read = printing::leadingNumber(text);
    fuzz::check(!std::isnan(read), "a text never reads as not-a-number");

    const Reference expected = reference(text);
    if (expected.underflow)
        fuzz::check(read == 0 || read == expected.value, "a value too small for a double reads as 0");
    else
        fuzz::check(read == expected.value, "the number at the start of the text");
    if (!expected.underflow)
        fuzz::check(printing::acceptedLayoutValue(read) == (expected.value >= 1 && expected.value <= 100),
                    "printed exactly for a value above 0 and at most 100");

    // What follows the number does not change it.
    fuzz::check(printing::leadingNumber(text + QStringLiteral("x")) == read, "trailing letters are ignored");
    return 0;
}
