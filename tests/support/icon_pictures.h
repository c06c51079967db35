#pragma once

// The pictures of the program's icon files, as the source's assets folder holds them and
// as Qt reads them.

#include <QImage>
#include <QImageReader>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <string>

namespace test_support {

// The sides of the images of the program's many-size icons, in their files' order.
inline constexpr int kIconSides[] = {16, 24, 32, 48, 64, 256};

// A file of the source's assets folder, as make_icons.py writes it.
inline QString asset(const QString& name)
{
    return QStringLiteral(TESSOLARIO_TEST_DATA "/../../assets/") + name;
}

// Every image of an icon file, in the file's order.
inline QList<QImage> iconImages(const QString& path)
{
    QImageReader reader(path, "ico");
    QList<QImage> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        images << reader.read().convertToFormat(QImage::Format_ARGB32);
    }
    return images;
}

// Where two pictures differ first, or nothing when they are the same: every opaque pixel
// exactly, one that lets the background through within 2 in each channel, since Qt reads
// the images of an icon file through premultiplied colours.
inline std::string difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "the sizes differ";
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int tolerance = qAlpha(p) == 255 && qAlpha(q) == 255 ? 0 : 2;
            if (qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance ||
                qAbs(qBlue(p) - qBlue(q)) > tolerance || qAlpha(p) != qAlpha(q))
                return QString::asprintf("at %d, %d: %08x against %08x", x, y, p, q).toStdString();
        }
    }
    return {};
}

}  // namespace test_support
