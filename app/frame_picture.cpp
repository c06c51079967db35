#include "frame_picture.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

#include <cstdint>

namespace app {

namespace {

constexpr char kFramePicture[] = ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";

// The bytes of `value` as QPixmap writes them into its cache's names: each byte in
// memory order, its low hexadecimal digit first.
template <typename T>
QString cacheDigits(T value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    QString digits;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        digits += QLatin1Char(kDigits[bytes[i] & 0xf]);
        digits += QLatin1Char(kDigits[bytes[i] >> 4]);
    }
    return digits;
}

}  // namespace

void readFramePicture()
{
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    const QFileInfo file(QString::fromLatin1(kFramePicture));
    // The name QPixmap(file) looks the picture up by before it reads the file: the
    // path, its time and size, and the kind of pixmap. Should Qt ever name it
    // otherwise, the style reads the file itself, as it always has.
    const QString name = QLatin1String("qt_pixmap") + file.absoluteFilePath() +
                         cacheDigits(std::uint32_t(file.lastModified().toSecsSinceEpoch())) +
                         cacheDigits(std::uint64_t(file.size())) + cacheDigits(std::uint32_t(0));
    QPixmap cached;
    if (QPixmapCache::find(name, &cached))
        return;
    QImageReader reader(file.filePath(), "png");
    reader.setAutoDetectImageFormat(false);  // the PNG reader, and no plugin asked
    const QImage picture = reader.read();
    if (!picture.isNull())
        QPixmapCache::insert(name, QPixmap::fromImage(picture));
}

}  // namespace app
