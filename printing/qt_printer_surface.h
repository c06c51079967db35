#pragma once

#include "printer_surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSizeF>
#include <QString>

#include <map>
#include <tuple>

class QPrinter;

namespace printing {

// The printer surface over QPainter on a QPrinter: a real printer, or the PDF
// file the print dialog chose (text stays text, fonts embedded). The page begins
// at the first drawing and ends at EndDoc; the next drawing begins a new document
// on the same printer. Keep one surface for as long as the printer: the fonts it
// has resolved and measured stay cached for every later page.
class QtPrinterSurface final : public PrinterSurface {
public:
    explicit QtPrinterSurface(QPrinter& printer);
    ~QtPrinterSurface() override;  // a page still open is ended and sent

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
    // that cannot be written; nothing of it was drawn), or when its file did not
    // come out whole (a full disk). Reset when a new one begins.
    // When a printer's spooler refused the last page (the queue rejects jobs or is
    // gone, the spooler cannot be reached), also true, with the spooler's reason.
    bool lastDocumentFailed() const { return m_failed; }
    const QString& lastFailureReason() const { return m_failureReason; }
    // False when the spooler could not be reached at all for the last page.
    bool spoolerReached() const { return m_spoolerReached; }

    // The printer's printable area in millimetres for the page set up: where the
    // surface's origin lies and how far from it the printer can put ink.
    QSizeF printableArea() const;
    // True when the page goes to a PDF file rather than a printer.
    bool toFile() const;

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

    ResolvedFont& current();
    // Begins the document unless one is open: the first drawing of a page opens it.
    // False when it could not be begun.
    bool ensureDocumentOpen();
    double device(double mm) const;
    double millimetres(double pixels) const;

    enum class Document { None, Open, Failed };

    QPrinter& m_printer;
    QPainter m_painter;
    Document m_document = Document::None;
    bool m_failed = false;
    QString m_failureReason;
    bool m_spoolerReached = true;
    const ResolvedFont* m_painterFont = nullptr;  // the font the painter holds

    // Before the first settings: the typeface of the lines, 10 points, plain.
    QString m_name = QStringLiteral("Times new roman");
    float m_points = 10;
    bool m_bold = false;
    bool m_italic = false;
    ResolvedFont* m_current = nullptr;  // the entry of the settings above, once looked up
    std::map<FontKey, ResolvedFont> m_fonts;

    float m_x = 0;
    float m_y = 0;
};

}  // namespace printing
