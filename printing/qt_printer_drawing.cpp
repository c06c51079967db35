#include "qt_printer_surface.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>

#include <memory>

// The surface on a printer: the one part of it that needs Qt PrintSupport.

namespace printing {

namespace {

// Qt's PDF writer says nothing of a write the disk refuses: a file that came out
// whole ends with the trailer it writes last.
bool pdfFileIsWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qMax<qint64>(0, file.size() - 32)))
        return false;
    return file.readAll().contains("%%EOF");
}

class OnPrinter final : public QtPrinterSurface::Printer {
public:
    explicit OnPrinter(QPrinter& printer) : m_printer(printer) {}

    int resolution() const override { return m_printer.resolution(); }

    void takeOwnMargins() override
    {
        if (m_printer.outputFormat() != QPrinter::NativeFormat)
            return;
        const QPageLayout layout = m_printer.pageLayout();
        m_printer.setPageMargins(layout.minimumMargins(), layout.units());
    }

    bool fileCutShort() const override
    {
        return m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty() &&
               !pdfFileIsWhole(m_printer.outputFileName());
    }

private:
    QPrinter& m_printer;
};

}  // namespace

QtPrinterSurface::DrawingOn::DrawingOn(QtPrinterSurface& surface, QPrinter& printer)
    : m_surface(surface), m_device(surface.m_device), m_printer(surface.m_printer), m_writer(surface.m_writer),
      m_lent(std::make_unique<OnPrinter>(printer))
{
    m_surface.drawOn(&printer, m_lent.get(), nullptr);
}

}  // namespace printing
