#include "icon_pictures.h"
#include "main_window.h"
#include "scripted_ui.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdint>
#include <iterator>

namespace {

using namespace Qt::Literals::StringLiterals;
using test_support::asset;
using test_support::difference;
using test_support::iconImages;
using test_support::kIconSides;

struct Picture {
    const char* resource;
    int bitCount;
    int paletteSize;
};

// The program icon (window, executable, desktop) and imgCN's logo of the camper pages, then the
// logo of imgCG, the web site.
constexpr Picture kPictures[] = {
    {":/assets/tessolario.ico", 24, 0},
    {":/assets/logo_cg.ico", 8, 256},
};

constexpr int kSide = 32;
constexpr int kDirectorySize = 6 + 16;
constexpr int kHeaderSize = 40;

QByteArray resourceBytes(const char* name)
{
    QFile file{QLatin1String(name)};
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::uint16_t u16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
}

std::uint32_t u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

// The colour the file itself stores for (x, y): rows run bottom-up, each padded to four bytes,
// blue first; an 8-bit pixel is an index into the BGRx table after the header.
QRgb storedPixel(const QByteArray& bytes, const Picture& p, int x, int y)
{
    const qsizetype table = kDirectorySize + kHeaderSize;
    const qsizetype pixels = table + 4 * p.paletteSize;
    const qsizetype stride = (kSide * p.bitCount / 8 + 3) / 4 * 4;
    const qsizetype at = pixels + (kSide - 1 - y) * stride;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const unsigned char* px = p.bitCount == 24 ? b + at + 3 * x : b + table + 4 * b[at + x];
    return qRgb(px[2], px[1], px[0]);
}

TEST(Pictures, FilesAreSingleOpaque32x32IconsOfTheirDepth)
{
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.resource);
        const QByteArray bytes = resourceBytes(p.resource);
        const qsizetype xorSize = kSide * kSide * p.bitCount / 8;
        const qsizetype maskSize = kSide * 4;  // one bit a pixel, 32 bits a row
        const qsizetype imageSize = kHeaderSize + 4 * p.paletteSize + xorSize + maskSize;
        ASSERT_EQ(bytes.size(), kDirectorySize + imageSize);

        EXPECT_EQ(u16(bytes, 0), 0);  // reserved
        EXPECT_EQ(u16(bytes, 2), 1);  // an icon, not a cursor
        EXPECT_EQ(u16(bytes, 4), 1);  // one image
        EXPECT_EQ(std::uint8_t(bytes[6]), kSide);
        EXPECT_EQ(std::uint8_t(bytes[7]), kSide);
        EXPECT_EQ(std::uint8_t(bytes[8]), p.paletteSize % 256);  // 256 colours are written as 0
        EXPECT_EQ(u16(bytes, 10), 1);
        EXPECT_EQ(u16(bytes, 12), p.bitCount);
        EXPECT_EQ(u32(bytes, 14), imageSize);
        EXPECT_EQ(u32(bytes, 18), kDirectorySize);

        const qsizetype h = kDirectorySize;
        EXPECT_EQ(u32(bytes, h), kHeaderSize);
        EXPECT_EQ(u32(bytes, h + 4), kSide);
        EXPECT_EQ(u32(bytes, h + 8), 2 * kSide);  // the colour rows and the mask rows
        EXPECT_EQ(u16(bytes, h + 12), 1);
        EXPECT_EQ(u16(bytes, h + 14), p.bitCount);
        EXPECT_EQ(u32(bytes, h + 16), 0);  // uncompressed
        EXPECT_EQ(u32(bytes, h + 32), p.paletteSize);

        const QByteArray mask = bytes.right(maskSize);
        EXPECT_EQ(mask, QByteArray(maskSize, '\0')) << "a set mask bit is a transparent pixel";
    }
}

TEST(Pictures, QtReadsEveryPixelOpaqueAndAsStored)
{
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.resource);
        const QImage image{QLatin1String(p.resource)};
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(kSide, kSide));
        const QByteArray bytes = resourceBytes(p.resource);
        ASSERT_FALSE(bytes.isEmpty());

        int opaque = 0, matching = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const QRgb shown = image.pixel(x, y);
                colours.insert(shown);
                opaque += qAlpha(shown) == 255;
                matching += (shown & RGB_MASK) == (storedPixel(bytes, p, x, y) & RGB_MASK);
            }
        }
        EXPECT_EQ(opaque, kSide * kSide);
        EXPECT_EQ(matching, kSide * kSide);
        // A blank square would pass the two checks above; the pictures are drawn in many colours.
        EXPECT_GT(colours.size(), 8);
    }
}

// Each logo sits beside its own hint, and the program's icon is the camper of imgCN wherever it
// shows: in the window's title bar, in the desktop's menu and in imgCN. The two logos once showed
// each other's subject; whatever is drawn, the program icon and imgCN must stay one image.
TEST(Pictures, ProgramIconIsImgCnsPictureAndImgCgShowsTheOther)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedUserInterface ui;
    const app::MainWindow window(ui, dir.path());
    const auto* cn = window.findChild<QLabel*>(QStringLiteral("imgCN"));
    const auto* cg = window.findChild<QLabel*>(QStringLiteral("imgCG"));
    ASSERT_NE(cn, nullptr);
    ASSERT_NE(cg, nullptr);
    EXPECT_EQ(cn->toolTip(), QStringLiteral("Logo dei miei pacchetti inerenti il camper"));
    EXPECT_TRUE(cg->toolTip().startsWith(QStringLiteral("Logo del mio sito: ")));

    const auto rgb = [](const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); };
    const QImage icon = rgb(QImage(QLatin1String(kPictures[0].resource)));
    const QImage logo = rgb(QImage(QLatin1String(kPictures[1].resource)));
    ASSERT_FALSE(icon.isNull());
    ASSERT_FALSE(logo.isNull());
    EXPECT_NE(icon, logo);

    EXPECT_EQ(rgb(cn->pixmap().toImage()), icon);
    EXPECT_EQ(rgb(cg->pixmap().toImage()), logo);
    EXPECT_EQ(rgb(window.windowIcon().pixmap(kSide, kSide).toImage()), icon);
    const QImage desktop(asset(u"hicolor/32x32/apps/tessolario.png"_s));
    ASSERT_FALSE(desktop.isNull());
    EXPECT_EQ(rgb(desktop), icon) << "the desktop's icon is the program icon";
}

QSet<QRgb> colours(const QImage& image)
{
    QSet<QRgb> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            found.insert(image.pixel(x, y));
    return found;
}

int opaquePixels(const QImage& image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) == 255;
    return opaque;
}

// Explorer, the taskbar at 125-200 %, the Start menu and Programs and Features each take the
// size they show from the program file's icon, and a desktop's icon theme from its folders: a
// size that is missing is another one scaled, blurred or blocky. The program's icon is the
// window's at 32 x 32; the data files' is a page, so that they are not taken for the program.
TEST(Pictures, TheProgramAndItsDataFilesHaveAnIconAtEverySizeWindowsAndTheDesktopShow)
{
    const QImage window = QImage(QLatin1String(kPictures[0].resource)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(window.isNull());
    const struct {
        QString icon;
        QString themed;
    } files[] = {
        {u"program.ico"_s, u"apps/tessolario.png"_s},
        {u"document.ico"_s, u"mimetypes/application-x-tessolario.png"_s},
    };
    QList<QImage> both[2];
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(files[f].icon.toStdString());
        const QList<QImage> images = iconImages(asset(files[f].icon));
        ASSERT_EQ(images.size(), qsizetype(std::size(kIconSides)));
        for (qsizetype i = 0; i < images.size(); ++i) {
            const int side = kIconSides[i];
            SCOPED_TRACE(side);
            EXPECT_EQ(images[i].size(), QSize(side, side));
            EXPECT_GT(colours(images[i]).size(), 8) << "drawn, not a blank square";
            const QImage themed(asset(u"hicolor/%1x%1/"_s.arg(side) + files[f].themed));
            EXPECT_EQ(difference(themed.convertToFormat(QImage::Format_ARGB32), images[i]), "")
                << "the same picture on either system";
        }
        both[f] = images;
    }
    const QList<QImage>& program = both[0];
    const QList<QImage>& document = both[1];
    ASSERT_EQ(document.size(), program.size());
    EXPECT_EQ(difference(program[2], window), "") << "at 32 x 32 the program file shows the window's icon";
    for (qsizetype i = 0; i < program.size(); ++i) {
        const int side = kIconSides[i];
        SCOPED_TRACE(side);
        EXPECT_EQ(opaquePixels(program[i]), side * side);
        // A page, taller than it is wide: transparent at its sides, solid in its middle.
        EXPECT_EQ(qAlpha(document[i].pixel(0, side / 2)), 0);
        EXPECT_EQ(qAlpha(document[i].pixel(side - 1, side / 2)), 0);
        EXPECT_EQ(qAlpha(document[i].pixel(side / 2, side / 2)), 255);
        EXPECT_NE(document[i], program[i]);
    }
}

}  // namespace
