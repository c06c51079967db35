#pragma once

#include <QString>

class QImage;

namespace printing {

// What printing needs of a printer. Every setting holds until it is changed.
// After ScaleMode(6) every position, length, width and height is in millimetres
// from the top-left corner of the printable area, y downward. Text and lines are
// black, pictures keep their own colours. Widths, heights and positions are
// single precision, the precision the card layout was designed in.
// Pictures at their natural size: one picture pixel is one pixel of the window at
// 96 dots an inch, so a 32-pixel icon prints 8.467 mm wide, as on screen.
inline constexpr double kPictureDotsPerInch = 96;

// The codes the surface's settings take.
inline constexpr int kPaperA4 = 9;
inline constexpr int kPortrait = 1;
inline constexpr int kMillimetres = 6;

class PrinterSurface {
public:
    virtual ~PrinterSurface() = default;

    virtual void PaperSize(int code) = 0;    // kPaperA4
    virtual void Orientation(int code) = 0;  // kPortrait
    virtual void ScaleMode(int code) = 0;    // kMillimetres

    // Font.Name: any name is accepted, a missing face gets a substitute.
    virtual void FontName(const QString& name) = 0;
    // Font.Bold and Font.Italic: 0 off, any other value on.
    virtual void FontBold(int value) = 0;
    virtual void FontItalic(int value) = 0;
    virtual void FontSize(float points) = 0;

    // In the current font: the width of `text` (0 for an empty text) and the
    // height of one line of it, normal line spacing included.
    virtual float TextWidth(const QString& text) = 0;
    virtual float TextHeight(const QString& text) = 0;

    // Position of the next Print.
    virtual void CurrentX(float x) = 0;
    virtual void CurrentY(float y) = 0;
    // Draws `text` with the top-left corner of its line box at the current
    // position, then moves the position to the start of the next line.
    virtual void Print(const QString& text) = 0;

    // A black segment; the program draws only horizontal and vertical ones.
    virtual void Line(float x1, float y1, float x2, float y2) = 0;
    // `picture` at its natural size, top-left corner at (x, y).
    virtual void PaintPicture(const QImage& picture, float x, float y) = 0;

    // Ends the page and the document and sends it to the printer.
    virtual void EndDoc() = 0;
};

}  // namespace printing
