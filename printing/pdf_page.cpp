#include "pdf_page.h"

#include "qt_printer_surface.h"
#include "sheet.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

namespace printing {

namespace {

// Fine enough for text placed to a hundredth of a millimetre; the printers' own
// high resolution, so a page measures the same into a PDF as on paper.
constexpr int kPdfDotsPerInch = 1200;

}  // namespace

QPageLayout pdfFileLayout()
{
    return QPageLayout(a4::pageSize(), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point);
}

QByteArray pagePdf(QtPrinterSurface& surface, const QPageLayout& layout, const QString& title, const CardPage& page,
                   Linea& linea, const std::function<void()>& betweenCards)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfDotsPerInch);
    writer.setTitle(title);
    writer.setCreator(title);
    writer.setPageLayout(layout);
    bool drawn = false;
    {
        const QtPrinterSurface::DrawingOn onWriter(surface, writer);
        drawn = printCards(surface, page.R, page.C, page.campi, page.art, linea, betweenCards) &&
                !surface.lastDocumentFailed();
    }
    if (!drawn)
        return {};
    return bytes;
}

QImage inGrey(const QImage& picture)
{
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int level = qGray(line[x]);
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    return grey;
}

}  // namespace printing
