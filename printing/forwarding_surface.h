#pragma once

#include "printer_surface.h"

#include <QString>

namespace printing {

// A surface that passes every call on to another: the base of a surface that
// watches a page on its way, overriding only what it watches.
class ForwardingSurface : public PrinterSurface {
public:
    explicit ForwardingSurface(PrinterSurface& next) : m_next(next) {}

    void PaperSize(int code) override { m_next.PaperSize(code); }
    void Orientation(int code) override { m_next.Orientation(code); }
    void ScaleMode(int code) override { m_next.ScaleMode(code); }
    void FontName(const QString& name) override { m_next.FontName(name); }
    void FontBold(int value) override { m_next.FontBold(value); }
    void FontItalic(int value) override { m_next.FontItalic(value); }
    void FontSize(float points) override { m_next.FontSize(points); }
    float TextWidth(const QString& text) override { return m_next.TextWidth(text); }
    float TextHeight(const QString& text) override { return m_next.TextHeight(text); }
    void CurrentX(float x) override { m_next.CurrentX(x); }
    void CurrentY(float y) override { m_next.CurrentY(y); }
    void Print(const QString& text) override { m_next.Print(text); }
    void Line(float x1, float y1, float x2, float y2) override { m_next.Line(x1, y1, x2, y2); }
    void PaintPicture(const QImage& picture, float x, float y) override { m_next.PaintPicture(picture, x, y); }
    void EndDoc() override { m_next.EndDoc(); }

protected:
    PrinterSurface& next() { return m_next; }

private:
    PrinterSurface& m_next;
};

}  // namespace printing
