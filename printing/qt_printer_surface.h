#pragma once

#include "card_print.h"
#include "printer_surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSizeF>
#include <QString>

#include <map>
#include <memory>
#include <tuple>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace printing {

// The printer surface over QPainter on a paged device: a real printer, or a PDF
// writer (text stays text, fonts embedded). The page begins at the first drawing
// and ends at EndDoc; the next drawing begins a new document on the same device.
// Keep one surface for as long as the program prints: the fonts it has resolved
// and measured stay cached for every later page, and the font the last page left
// is the one the next page's name split is measured in, whatever device either
// page went to.
// The surface and its pages on a PDF writer need Qt Gui only; a printer is drawn on
// through Qt PrintSupport (qt_printer_drawing.cpp), which only a program that
// prints on one links.
class QtPrinterSurface final : public PrinterSurface {
public:
    // Draws nowhere until a DrawingOn gives it a device.
    QtPrinterSurface();
    ~QtPrinterSurface() override;  // a page still open is ended and sent

    // What the surface asks of a printer it draws on.
    class Printer {
    public:
        virtual ~Printer() = default;
        virtual int resolution() const = 0;  // dots an inch the printer was given
        // Sets the printer's own margins in place of Qt's on a real printer; a
        // printer writing a PDF file keeps the margins it was given.
        virtual void takeOwnMargins() = 0;
        // A printer writing a PDF file: whether the file came out cut short (a full disk).
        virtual bool fileCutShort() const = 0;
    };

    // While it lives, the surface's pages go to `printer` or `writer` instead of
    // the device it had, which it gets back at the end. Made and ended between
    // pages only.
    class DrawingOn {
    public:
        DrawingOn(QtPrinterSurface& surface, QPrinter& printer);  // in qt_printer_drawing.cpp
        DrawingOn(QtPrinterSurface& surface, QPdfWriter& writer);
        ~DrawingOn();
        DrawingOn(const DrawingOn&) = delete;
        DrawingOn& operator=(const DrawingOn&) = delete;

    private:
        QtPrinterSurface& m_surface;
        QPagedPaintDevice* m_device;
        Printer* m_printer;
        QPdfWriter* m_writer;
        std::unique_ptr<Printer> m_lent;  // the printer this one lends the surface
    };

    QtPrinterSurface(const QtPrinterSurface&) = delete;
    QtPrinterSurface& operator=(const QtPrinterSurface&) = delete;

    void PaperSize(int code) override;
    void Orientation(int code) override;
    void ScaleMode(int code) override;
    void FontName(const QString& name) override;
    void FontBold(int value) override;
    void FontItalic(int value) override;
    void FontSize(float points) override;
    float TextWidth(const QString& text) override;
    float TextHeight(const QString& text) override;
    void CurrentX(float x) override;
    void CurrentY(float y) override;
    void Print(const QString& text) override;
    void Line(float x1, float y1, float x2, float y2) override;
    void PaintPicture(const QImage& picture, float x, float y) override;
    void EndDoc() override;

    // True when the last document could not be started (no printer, or a file
    // that cannot be written; nothing of it was drawn), when the printer's print
    // engine failed to end it, or when the file a printer writes did not come out
    // whole (a full disk). Reset when a new one begins. What a spooler makes of a
    // page is asked of the spooler itself (spooler.h).
    bool lastDocumentFailed() const { return m_failed; }

    // The font the surface holds: the one the next page's name split is measured in.
    struct FontSettings {
        QString name;
        float points = 10;
        bool bold = false;
        bool italic = false;
    };
    FontSettings fontSettings() const { return {m_name, m_points, m_bold, m_italic}; }
    // Holds `font` from here on, as if this surface had drawn the page another drew.
    void setFontSettings(const FontSettings& font);

    // The printer's printable area in millimetres for the page set up: where the
    // surface's origin lies and how far from it the printer can put ink.
    QSizeF printableArea() const;
    // The whole sheet in the same millimetres: its corner lies at minus the margins.
    QRectF sheet() const;

    // The smallest size drawn: a smaller or negative size (rows beyond 20 make
    // them) is drawn and measured at this one.
    static constexpr float kMinimumPoints = 1;

private:
    struct ResolvedFont {
        QFont font;
        QFontMetricsF metrics;
        // Every card measures the same lines again: each text is shaped once.
        QHash<QString, qreal> widths;
    };
    using FontKey = std::tuple<QString, float, bool, bool, int>;  // name, points, bold, italic, dpi

    void drawOn(QPagedPaintDevice* device, Printer* printer, QPdfWriter* writer);
    ResolvedFont& current();
    // Begins the document unless one is open: the first drawing of a page opens it.
    // False when it could not be begun.
    bool ensureDocumentOpen();
    int resolution() const;  // dots an inch of the device
    double device(double mm) const;
    double millimetres(double pixels) const;

    enum class Document { None, Open, Failed };

    QPagedPaintDevice* m_device = nullptr;
    Printer* m_printer = nullptr;    // m_device's when it is a printer
    QPdfWriter* m_writer = nullptr;  // m_device when it is a PDF writer
    QPainter m_painter;
    Document m_document = Document::None;
    bool m_failed = false;
    const ResolvedFont* m_painterFont = nullptr;  // the font the painter holds

    // Before the first settings: the typeface of the lines, 10 points, plain.
    QString m_name = QString::fromUtf8(kTypeface);
    float m_points = 10;
    bool m_bold = false;
    bool m_italic = false;
    ResolvedFont* m_current = nullptr;  // the entry of the settings above, once looked up
    std::map<FontKey, ResolvedFont> m_fonts;

    float m_x = 0;
    float m_y = 0;
};

}  // namespace printing
