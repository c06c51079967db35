#include "qt_printer_surface.h"

#include "sheet.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPen>

#include <atomic>

namespace printing {

namespace {

constexpr double kMillimetresPerInch = 25.4;
// Qt's default pen is one device pixel, 0.02 mm at 1200 dots an inch: too thin to
// see. The cut marks are drawn 0.1 mm wide, with flat ends so that a 2 mm tick is
// 2 mm long.
constexpr double kLineWidthMm = 0.1;
constexpr qsizetype kMeasuredTextsPerFont = 1024;

#if defined(Q_OS_WIN)
// Qt's Windows print engine hands the page to the spooler in QPainter::end() and
// returns true even when the spooler refuses it (its EndPage or EndDoc failing): it
// says so only in a message of its own. While a page is handed over, that message
// is the spooler's answer; every other message goes where it went. Pages may be
// handed over on several threads at once: the watch is one for the program, and
// each thread watches for its own page.
class RefusalWatch {
public:
    RefusalWatch()
    {
        // Installed at the first page, and from then on the program's.
        static const bool installed = [] {
            s_previous = qInstallMessageHandler(&RefusalWatch::handle);
            return true;
        }();
        Q_UNUSED(installed);
        t_watching = true;
        t_refused = false;
    }
    ~RefusalWatch() { t_watching = false; }
    RefusalWatch(const RefusalWatch&) = delete;
    RefusalWatch& operator=(const RefusalWatch&) = delete;

    bool refused() const { return t_refused; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // qErrnoWarning, which the engine says it with, speaks at the critical level.
        if (t_watching && type >= QtWarningMsg && text.startsWith(QLatin1String("QWin32PrintEngine::end:")) &&
            text.contains(QLatin1String(" failed"))) {
            t_refused = true;
            return;
        }
        if (s_previous)
            s_previous(type, context, text);
    }

    static inline std::atomic<QtMessageHandler> s_previous = nullptr;
    static inline thread_local bool t_watching = false;
    static inline thread_local bool t_refused = false;
};
#endif

}  // namespace

QtPrinterSurface::QtPrinterSurface() = default;

QtPrinterSurface::~QtPrinterSurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

QtPrinterSurface::DrawingOn::DrawingOn(QtPrinterSurface& surface, QPdfWriter& writer)
    : m_surface(surface), m_device(surface.m_device), m_printer(surface.m_printer), m_writer(surface.m_writer)
{
    m_surface.drawOn(&writer, nullptr, &writer);
}

QtPrinterSurface::DrawingOn::~DrawingOn()
{
    // A page left open (drawn but never ended) is ended on its own device.
    if (m_surface.m_painter.isActive())
        m_surface.m_painter.end();
    m_surface.m_document = Document::None;
    m_surface.drawOn(m_device, m_printer, m_writer);
}

void QtPrinterSurface::drawOn(QPagedPaintDevice* device, Printer* printer, QPdfWriter* writer)
{
    Q_ASSERT(m_document != Document::Open);
    m_device = device;
    m_printer = printer;
    m_writer = writer;
    m_current = nullptr;  // fonts are looked up again for the device's resolution
}

int QtPrinterSurface::resolution() const
{
    // The resolution a printer or writer was given; the metric of a printer's
    // device context may be another on some systems.
    Q_ASSERT(m_device);
    return m_printer ? m_printer->resolution() : m_writer->resolution();
}

double QtPrinterSurface::device(double mm) const
{
    // The painter is left unscaled: fonts sized in points would scale with it.
    // Its origin is already the top-left corner of the printable area.
    return mm * resolution() / kMillimetresPerInch;
}

double QtPrinterSurface::millimetres(double pixels) const
{
    return pixels * kMillimetresPerInch / resolution();
}

void QtPrinterSurface::PaperSize(int code)
{
    if (code == kPaperA4)
        m_device->setPageSize(a4::pageSize());
    // No other paper is ever asked for; any other code leaves the paper as it is.
}

void QtPrinterSurface::Orientation(int code)
{
    // The page is always upright; any other code leaves the orientation as it is.
    if (code == kPortrait)
        m_device->setPageOrientation(QPageLayout::Portrait);
}

void QtPrinterSurface::ScaleMode(int)
{
    // Millimetres are the only unit this surface knows. A new page may come on a
    // printer of another resolution: look the fonts up again for it.
    m_current = nullptr;
    // The origin is the corner of the printer's printable area. Qt keeps margins of
    // its own (10 points) on a printer that prints to the edge of the sheet; the
    // printer's own margins replace them. A PDF keeps the margins it was given.
    if (m_printer)
        m_printer->takeOwnMargins();
}

void QtPrinterSurface::FontName(const QString& name)
{
    if (name != m_name)
        m_current = nullptr;
    m_name = name;
}

void QtPrinterSurface::FontBold(int value)
{
    if ((value != 0) != m_bold)
        m_current = nullptr;
    m_bold = value != 0;
}

void QtPrinterSurface::FontItalic(int value)
{
    if ((value != 0) != m_italic)
        m_current = nullptr;
    m_italic = value != 0;
}

void QtPrinterSurface::setFontSettings(const FontSettings& font)
{
    FontName(font.name);
    FontSize(font.points);
    FontBold(font.bold);
    FontItalic(font.italic);
}

void QtPrinterSurface::FontSize(float points)
{
    if (points != m_points)
        m_current = nullptr;
    m_points = points;
}

QtPrinterSurface::ResolvedFont& QtPrinterSurface::current()
{
    if (m_current)
        return *m_current;
    const float points = m_points < kMinimumPoints ? kMinimumPoints : m_points;
    const FontKey key{m_name, points, m_bold, m_italic, resolution()};
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) {
        // The platform's substitution resolves the name: with fonts-liberation
        // "Times new roman" becomes its metric twin Liberation Serif; a name no
        // font carries gets the default face.
        QFont font(m_name);
        font.setPointSizeF(points);
        font.setBold(m_bold);
        font.setItalic(m_italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        // Measured on the device, not on the screen: widths at its own resolution.
        QFontMetricsF metrics(font, m_device);
        found = m_fonts.emplace(key, ResolvedFont{font, metrics, {}}).first;
    }
    m_current = &found->second;
    return *m_current;
}

float QtPrinterSurface::TextWidth(const QString& text)
{
    if (text.isEmpty())
        return 0;
    ResolvedFont& font = current();
    auto width = font.widths.constFind(text);
    if (width == font.widths.constEnd()) {
        // A run of many different texts (cuts of long lines, pages of other data)
        // must not make the cache grow without end.
        if (font.widths.size() >= kMeasuredTextsPerFont)
            font.widths.clear();
        width = font.widths.insert(text, font.metrics.horizontalAdvance(text));
    }
    return float(millimetres(*width));
}

float QtPrinterSurface::TextHeight(const QString&)
{
    // One line of any text: ascent, descent and leading.
    return float(millimetres(current().metrics.lineSpacing()));
}

void QtPrinterSurface::CurrentX(float x)
{
    m_x = x;
}

void QtPrinterSurface::CurrentY(float y)
{
    m_y = y;
}

bool QtPrinterSurface::ensureDocumentOpen()
{
    if (m_document == Document::Open)
        return true;
    if (m_document == Document::Failed)
        return false;
    m_failed = !m_painter.begin(m_device);
    if (m_failed) {
        m_document = Document::Failed;
        return false;
    }
    m_document = Document::Open;
    m_painterFont = nullptr;
    // Without it the PDF writer stores small pictures as blurred JPEG.
    m_painter.setRenderHint(QPainter::LosslessImageRendering);
    m_painter.setPen(QPen(Qt::black, device(kLineWidthMm), Qt::SolidLine, Qt::FlatCap));
    return true;
}

void QtPrinterSurface::Print(const QString& text)
{
    const ResolvedFont& font = current();
    if (ensureDocumentOpen() && !text.isEmpty()) {
        if (m_painterFont != &font) {
            m_painter.setFont(font.font);
            m_painterFont = &font;
        }
        // Qt places a text by its baseline: the ascent below the line box's top.
        m_painter.drawText(QPointF(device(m_x), device(m_y) + font.metrics.ascent()), text);
    }
    m_x = 0;
    m_y += float(millimetres(font.metrics.lineSpacing()));
}

void QtPrinterSurface::Line(float x1, float y1, float x2, float y2)
{
    if (ensureDocumentOpen())
        m_painter.drawLine(QPointF(device(x1), device(y1)), QPointF(device(x2), device(y2)));
}

void QtPrinterSurface::PaintPicture(const QImage& picture, float x, float y)
{
    if (!ensureDocumentOpen() || picture.isNull())
        return;
    // drawImage at a point would draw one picture pixel per device pixel, a speck at
    // 1200 dots an inch: the picture gets its natural size as a rectangle.
    const double scale = resolution() / kPictureDotsPerInch;
    m_painter.drawImage(QRectF(device(x), device(y), picture.width() * scale, picture.height() * scale), picture);
}

void QtPrinterSurface::EndDoc()
{
    ensureDocumentOpen();  // a page with nothing on it is still a page
#if defined(Q_OS_WIN)
    const RefusalWatch spooler;
#endif
    if (m_document == Document::Open && !m_painter.end()) {
        m_failed = true;
    } else if (m_document == Document::Open && m_printer && m_printer->fileCutShort()) {
        m_failed = true;
    }
#if defined(Q_OS_WIN)
    if (spooler.refused())
        m_failed = true;
#endif
    m_document = Document::None;
}

QRectF QtPrinterSurface::sheet() const
{
    const QPageLayout layout = m_device->pageLayout();
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    return layout.fullRect(QPageLayout::Millimeter).translated(-paint.topLeft());
}

QSizeF QtPrinterSurface::printableArea() const
{
    return m_device->pageLayout().paintRect(QPageLayout::Millimeter).size();
}

}  // namespace printing
