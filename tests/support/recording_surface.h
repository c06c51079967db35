#pragma once

#include "printer_surface.h"

#include <QSize>
#include <QString>

#include <array>
#include <vector>

namespace test_support {

// A surface that draws nothing and remembers every call, for tests that check
// positions to the last digit. Its metrics are simple and exact in single
// precision for whole and half point sizes: every character is size / 8 mm wide
// (9 points: 1.125 mm), every line size / 2 mm high (9 points: 4.5 mm), whatever
// the typeface, bold or italic.
class RecordingSurface final : public printing::PrinterSurface {
public:
    enum class Op {
        PaperSize,
        Orientation,
        ScaleMode,
        FontName,
        FontBold,
        FontItalic,
        FontSize,
        TextWidth,
        TextHeight,
        CurrentX,
        CurrentY,
        Print,
        Line,
        PaintPicture,
        EndDoc,
    };

    // One call: the text it was given, and its numbers in the order passed
    // (TextWidth and TextHeight: the result).
    struct Call {
        Op op;
        QString text;
        std::array<double, 4> values{};
        friend bool operator==(const Call&, const Call&) = default;
    };

    // A Print, with where and in which font it drew.
    struct Printed {
        QString text;
        float x = 0;
        float y = 0;  // top of the line box
        QString font;
        float size = 0;
        int bold = 0;
        int italic = 0;
        float bottom() const { return y + lineHeight(size); }
        float right() const { return x + float(text.size()) * charWidth(size); }
    };

    struct Segment {
        float x1, y1, x2, y2;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    struct Picture {
        qint64 key;  // QImage::cacheKey() of the picture drawn
        QSize size;
        float x, y;
    };

    static float charWidth(float points) { return points / 8; }
    static float lineHeight(float points) { return points / 2; }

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

    const std::vector<Call>& calls() const { return m_calls; }
    const std::vector<Printed>& printed() const { return m_printed; }
    const std::vector<Segment>& segments() const { return m_segments; }
    const std::vector<Picture>& pictures() const { return m_pictures; }
    int endDocs() const { return m_endDocs; }

    // Forgets what was recorded; the current font and position stay.
    void clearRecord();

    // The current settings.
    const QString& fontName() const { return m_font; }
    float fontSize() const { return m_size; }
    int fontBold() const { return m_bold; }
    int fontItalic() const { return m_italic; }

private:
    void record(Op op, const QString& text = QString(), std::array<double, 4> values = {});

    std::vector<Call> m_calls;
    std::vector<Printed> m_printed;
    std::vector<Segment> m_segments;
    std::vector<Picture> m_pictures;
    int m_endDocs = 0;

    // Before the first settings: the typeface of the lines, 10 points, plain.
    QString m_font = QStringLiteral("Times new roman");
    float m_size = 10;
    int m_bold = 0;
    int m_italic = 0;
    float m_x = 0;
    float m_y = 0;
};

}  // namespace test_support
