#pragma once

// A PDF read back as a reader of the page finds it, with poppler's pdftotext.

#include "run_program.h"

#include <gtest/gtest.h>

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <vector>

namespace test_support {

// A word as pdftotext places it, in millimetres from the top-left corner of the paper.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;

    friend bool operator==(const Word&, const Word&) = default;
};

struct PdfText {
    std::vector<QSizeF> pages;  // each page's size, in millimetres
    std::vector<Word> words;    // every word of every page, in pdftotext's order
    QStringList lines;          // the words of each line pdftotext finds, joined by a space

    // How many times `phrase` stands within a line.
    int count(const QString& phrase) const
    {
        int found = 0;
        for (const QString& line : lines)
            found += int(line.count(phrase));
        return found;
    }

    friend bool operator==(const PdfText&, const PdfText&) = default;
};

inline void PrintTo(const Word& word, std::ostream* out)
{
    *out << '"' << word.text.toStdString() << "\" " << word.xMin << ' ' << word.yMin << ' ' << word.xMax << ' '
         << word.yMax;
}

inline void PrintTo(const PdfText& text, std::ostream* out)
{
    *out << text.pages.size() << " pages, " << text.words.size() << " words:";
    for (const QString& line : text.lines)
        *out << "\n  " << line.toStdString();
}

inline PdfText readPdf(const QString& pdf)
{
    constexpr double kPointsPerMm = 72 / 25.4;
    PdfText text;
    QStringList line;
    QXmlStreamReader xml(outputOf(u"pdftotext"_s, {u"-bbox-layout"_s, pdf, u"-"_s}));
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const auto at = [&](const char* name) {
            return xml.attributes().value(QLatin1String(name)).toDouble() / kPointsPerMm;
        };
        if (token == QXmlStreamReader::EndElement && xml.name() == u"line") {
            text.lines << line.join(u' ');
            line.clear();
        } else if (token != QXmlStreamReader::StartElement) {
            continue;
        } else if (xml.name() == u"page") {
            text.pages.push_back({at("width"), at("height")});
        } else if (xml.name() == u"word") {
            Word word{{}, at("xMin"), at("yMin"), at("xMax"), at("yMax")};
            word.text = xml.readElementText();
            line << word.text;
            text.words.push_back(word);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return text;
}

// The words whose left edge and foot lie within `where`, a rectangle in millimetres
// from `origin` (the corner the page was drawn from), as lines: grouped by their
// foot to a tenth of a millimetre, top to bottom, each line left to right.
inline std::vector<std::vector<Word>> linesIn(const std::vector<Word>& words, QPointF origin, QRectF where)
{
    std::map<long, std::vector<Word>> byBottom;
    for (const Word& word : words) {
        const double x = word.xMin - origin.x();
        const double y = word.yMax - origin.y();
        if (x >= where.left() && x < where.right() && y >= where.top() && y < where.bottom())
            byBottom[std::lround(y * 10)].push_back(word);
    }
    std::vector<std::vector<Word>> lines;
    for (auto& [bottom, line] : byBottom) {
        std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
        lines.push_back(line);
    }
    return lines;
}

inline QString textOf(const std::vector<Word>& line)
{
    QStringList texts;
    for (const Word& word : line)
        texts << word.text;
    return texts.join(u' ');
}

}  // namespace test_support
