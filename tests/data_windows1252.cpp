/*
 * Checks the two conversions between Windows-1252 bytes and QString against each other and against
 * fixed values. A round trip over all 256 bytes shows that decoding loses nothing, but a pair of
 * matching mistakes would pass it. The table of characters therefore tests each direction on its
 * own, and the last tests cover text with no byte of its own and empty input.
 */
#include "windows1252.h"

#include <gtest/gtest.h>

using data::fromWindows1252;
using data::toWindows1252;

namespace {

QByteArray everyByte()
{
    QByteArray bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int value = 0; value < 256; ++value)
        bytes.append(char(value));
    return bytes;
}

}  // namespace

TEST(Windows1252, EveryByteComesBackUnchanged)
{
    const QString text = fromWindows1252(everyByte());
    ASSERT_EQ(text.size(), 256);  // one character a byte
    EXPECT_EQ(toWindows1252(text), everyByte());
}

TEST(Windows1252, CharactersAndTheirBytes)
{
    struct Case {
        char16_t character;
        unsigned char byte;
    };
    const Case cases[] = {
        {u'A', 0x41},
        {u'\0', 0x00},
        {u'\n', 0x0A},
        {u'€', 0x80},
        {u'‚', 0x82},
        {u'ƒ', 0x83},
        {u'…', 0x85},
        {u'Š', 0x8A},
        {u'Œ', 0x8C},
        {u'Ž', 0x8E},
        {u'‘', 0x91},
        {u'’', 0x92},
        {u'“', 0x93},
        {u'”', 0x94},
        {u'–', 0x96},
        {u'—', 0x97},
        {u'™', 0x99},
        {u'š', 0x9A},
        {u'œ', 0x9C},
        {u'ž', 0x9E},
        {u'Ÿ', 0x9F},
        {u'\u00A0', 0xA0},
        {u'à', 0xE0},
        {u'è', 0xE8},
        {u'é', 0xE9},
        {u'ì', 0xEC},
        {u'ò', 0xF2},
        {u'ù', 0xF9},
        {u'ÿ', 0xFF},
        // The five holes of the code page keep their number.
        {u'\u0081', 0x81},
        {u'\u008D', 0x8D},
        {u'\u008F', 0x8F},
        {u'\u0090', 0x90},
        {u'\u009D', 0x9D},
    };
    for (const Case& c : cases) {
        const QString text(QChar(c.character));
        // Count and fill value give one byte even for 0x00, which a C string would take as its
        // end.
        const QByteArray byte(1, char(c.byte));
        EXPECT_EQ(toWindows1252(text), byte) << "U+" << std::hex << int(c.character);
        EXPECT_EQ(fromWindows1252(byte), text) << "byte " << std::hex << int(c.byte);
    }
}

TEST(Windows1252, CharacterOutsideTheCodePageIsWrittenAsQuestionMark)
{
    // Controls 0x80-0x9F other than the five holes, letters of other scripts, a
    // character outside the first plane (one "?", not two), a lone surrogate.
    EXPECT_EQ(toWindows1252(u"\u0080\u009F"), "??");
    EXPECT_EQ(toWindows1252(u"Ωж€"), QByteArray("??\x80"));
    EXPECT_EQ(toWindows1252(u"a😀b"), "a?b");
    // The x is no low surrogate, so it must survive and not be swallowed as the pair's second
    // half.
    EXPECT_EQ(toWindows1252(QString(QChar(0xD800)) + u'x'), "?x");
}

TEST(Windows1252, EmptyText)
{
    // isEmpty() holds for null and empty results alike, so either is accepted.
    EXPECT_TRUE(toWindows1252(QString()).isEmpty());
    EXPECT_TRUE(fromWindows1252(QByteArray()).isEmpty());
}
