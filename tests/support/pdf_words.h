#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

namespace test_support {

// A word as pdftotext places it, in millimetres from the top-left corner of the paper.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every word of the PDF, with poppler's pdftotext; `pages` gets the page count.
inline std::vector<Word> wordsOf(const QString& pdf, int* pages)
{
    constexpr double kPointsPerMm = 72 / 25.4;
    std::vector<Word> words;
    QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")}));
    *pages = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            ++*pages;
        } else if (xml.name() == u"word") {
            const auto at = [&](const char* name) {
                return xml.attributes().value(QLatin1String(name)).toDouble() / kPointsPerMm;
            };
            Word word{{}, at("xMin"), at("yMin"), at("xMax"), at("yMax")};
            word.text = xml.readElementText();
            words.push_back(word);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return words;
}

}  // namespace test_support
