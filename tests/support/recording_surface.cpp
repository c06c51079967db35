/*
 * Keeps one log of all calls in order, and beside it separate lists of the texts, lines and
 * pictures drawn. Setters store the current font or position before logging; Print later copies
 * that state into its entry, so each printed text carries the settings in force when it was drawn.
 * Measuring calls are logged with their result.
 */
#include "recording_surface.h"

#include <QImage>

namespace test_support {

void RecordingSurface::record(Op op, const QString& text, std::array<double, 4> values)
{
    m_calls.push_back({op, text, values});
}

void RecordingSurface::PaperSize(int code)
{
    record(Op::PaperSize, {}, {double(code)});
}

void RecordingSurface::Orientation(int code)
{
    record(Op::Orientation, {}, {double(code)});
}

void RecordingSurface::ScaleMode(int code)
{
    record(Op::ScaleMode, {}, {double(code)});
}

void RecordingSurface::FontName(const QString& name)
{
    m_font = name;
    record(Op::FontName, name);
}

void RecordingSurface::FontBold(int value)
{
    m_bold = value;
    record(Op::FontBold, {}, {double(value)});
}

void RecordingSurface::FontItalic(int value)
{
    m_italic = value;
    record(Op::FontItalic, {}, {double(value)});
}

void RecordingSurface::FontSize(float points)
{
    m_size = points;
    record(Op::FontSize, {}, {double(points)});
}

float RecordingSurface::TextWidth(const QString& text)
{
    // Counts UTF-16 units, so a character outside the basic plane is two wide. "Rossi" at 9
    // points: 5 * 1.125 = 5.625 mm.
    const float width = float(text.size()) * charWidth(m_size);
    record(Op::TextWidth, text, {double(width)});
    return width;
}

float RecordingSurface::TextHeight(const QString& text)
{
    const float height = lineHeight(m_size);
    record(Op::TextHeight, text, {double(height)});
    return height;
}

void RecordingSurface::CurrentX(float x)
{
    m_x = x;
    record(Op::CurrentX, {}, {double(x)});
}

void RecordingSurface::CurrentY(float y)
{
    m_y = y;
    record(Op::CurrentY, {}, {double(y)});
}

void RecordingSurface::Print(const QString& text)
{
    // Both records must be made before the position moves on. At 9 points, a text printed at x 12,
    // y 20 leaves the position at x 0, y 24.5.
    record(Op::Print, text, {double(m_x), double(m_y)});
    m_printed.push_back({text, m_x, m_y, m_font, m_size, m_bold, m_italic});
    m_x = 0;
    m_y += lineHeight(m_size);
}

void RecordingSurface::Line(float x1, float y1, float x2, float y2)
{
    record(Op::Line, {}, {double(x1), double(y1), double(x2), double(y2)});
    m_segments.push_back({x1, y1, x2, y2});
}

void RecordingSurface::PaintPicture(const QImage& picture, float x, float y)
{
    record(Op::PaintPicture, {}, {double(x), double(y)});
    // The key identifies the image's contents without keeping the pixels: an unmodified copy has
    // the same key.
    m_pictures.push_back({picture.cacheKey(), picture.size(), x, y});
}

void RecordingSurface::EndDoc()
{
    record(Op::EndDoc);
    ++m_endDocs;
}

void RecordingSurface::clearRecord()
{
    m_calls.clear();
    m_printed.clear();
    m_segments.clear();
    m_pictures.clear();
    m_endDocs = 0;
}

}  // namespace test_support
