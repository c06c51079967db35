#include "card_print.h"
#include "pdf_page.h"
#include "pdf_words.h"
#include "program_info.h"
#include "qt_printer_surface.h"
#include "sample_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

using test_support::q;

printing::Fields everyField()
{
    return test_support::marioToPrint().campi;
}

using test_support::outputOf;
using test_support::readPdf;
using test_support::textOf;
using test_support::Word;
using test_support::writeBytes;

// The 6 x 2 page of the card design, printed through the QPainter surface into a
// PDF file and read back with poppler's pdftotext.
class PdfPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath(QStringLiteral("biglietti.pdf"));
        // Ask for PDF explicitly: with a print server a new printer would be a real one.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        cg = QImage(32, 32, QImage::Format_ARGB32);
        cg.fill(Qt::red);
        cn = QImage(32, 32, QImage::Format_RGB32);
        cn.fill(Qt::darkGreen);
    }

    // The page as the program makes a PDF file: in memory, on the PDF's sheet.
    void print(double R, double C)
    {
        printing::QtPrinterSurface surface;
        printing::Linea linea;
        const QByteArray bytes = printing::pagePdf(surface, printing::pdfFileLayout(), q("Tessolario"),
                                                   {everyField(), R, C, art()}, linea, {});
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(writeBytes(pdf, bytes));
        const test_support::PdfText read = readPdf(pdf);
        words = read.words;
        pages = int(read.pages.size());
        // The painter's origin, the top-left corner of the printable area, lies at the
        // page rectangle's corner in whole device pixels.
        constexpr int kDotsPerInch = 1200;
        const QRect area = printing::pdfFileLayout().paintRectPixels(kDotsPerInch);
        originX = area.left() * 25.4 / kDotsPerInch;
        originY = area.top() * 25.4 / kDotsPerInch;
    }

    printing::CardArt art() const { return {cg, cn, QString::fromUtf8(program_info::kAuthorCredit)}; }

    // The words inside a rectangle given in the surface's millimetres, as lines.
    std::vector<std::vector<Word>> linesIn(double left, double top, double right, double bottom) const
    {
        return test_support::linesIn(words, {originX, originY}, QRectF(QPointF(left, top), QPointF(right, bottom)));
    }

    QTemporaryDir dir;
    QString pdf;
    QPrinter printer{QPrinter::HighResolution};
    QImage cg;
    QImage cn;
    std::vector<Word> words;
    int pages = 0;
    double originX = 0;
    double originY = 0;
};

TEST_F(PdfPage, SixByTwoTextsSitWhereTheCardDesignPutsThem)
{
    print(6, 2);
    ASSERT_EQ(pages, 1);
    EXPECT_TRUE(outputOf(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("595 x 842 pts (A4)")));

    const QStringList texts = test_support::marioCardLines();
    const QString credit = q("by ") + QString::fromUtf8(program_info::kAuthorCredit);
    // pdftotext puts a word's bottom at the font's descent; the line box goes on below
    // it by the font's leading, 0.135 mm for Liberation Serif at 9 points, less at 7.
    // Coordinates are written to a thousandth of a point, so edges that the layout
    // makes equal agree to a hundredth of a millimetre.
    constexpr double kLeadingAllowance = 0.2;
    constexpr double kEdge = 0.01;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(testing::Message() << "card " << r << "," << c);
            const double T = 5 + r * 47.5;
            const double L = 5 + c * 104.5;
            const auto lines = linesIn(L, T, L + 104.5, T + 47.5);
            ASSERT_EQ(lines.size(), 9u);
            for (int k = 0; k < 8; ++k) {
                const auto& line = lines[k];
                EXPECT_EQ(textOf(line), texts[k]);
                const double bottom = T + 10 + k * 3.4375;
                EXPECT_LE(line.back().yMax - originY, bottom + kEdge);
                EXPECT_GE(line.back().yMax - originY, bottom - kLeadingAllowance);
                // Right-aligned: every line ends 3 mm short of the right limit L + 87.5.
                EXPECT_NEAR(line.back().xMax - originX, L + 84.5, kEdge) << texts[k].toStdString();
                // The ordinary lines start right of L + 44 - 2 - 3, clear of the logos.
                if (k < 6) {
                    EXPECT_GT(line.front().xMin - originX, L + 39);
                }
            }
            // The credit, 10 mm above the cell's bottom, centred 1 mm left of L + 5.
            const auto& last = lines[8];
            EXPECT_EQ(textOf(last), credit);
            EXPECT_NEAR(last.back().yMax - originY, T + 37.5, kLeadingAllowance);
            EXPECT_NEAR((last.front().xMin + last.back().xMax) / 2 - originX, L + 4, kEdge);
        }
    }
    // The first line of card (0, 0) ends 15 mm below the top of the printable area.
    const auto first = linesIn(5, 5, 109.5, 52.5).front();
    EXPECT_NEAR(first.back().yMax - originY, 15, kLeadingAllowance);

    // Text stays text, in embedded fonts: "Times new roman" is Liberation Serif here.
    const QString fonts = outputOf(QStringLiteral("pdffonts"), {pdf});
    for (const char* face : {"LiberationSerif ", "LiberationSerif-Bold ", "LiberationSerif-Italic "}) {
        const auto row = fonts.split(QLatin1Char('\n')).filter(QString::fromUtf8(face));
        ASSERT_EQ(row.size(), 1) << face << "\n" << fonts.toStdString();
        EXPECT_TRUE(row[0].contains(QStringLiteral(" yes "))) << row[0].toStdString();
    }

    // Each logo is stored once, losslessly, and drawn 12 times at 96 dots an inch.
    const QStringList images = outputOf(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2);
    ASSERT_EQ(images.size(), 24);
    QStringList objects;
    for (const QString& image : images) {
        const QStringList columns = image.simplified().split(QLatin1Char(' '));
        ASSERT_GE(columns.size(), 14);
        EXPECT_EQ(columns[3], QStringLiteral("32"));     // width
        EXPECT_EQ(columns[8], QStringLiteral("image"));  // flate, not JPEG
        EXPECT_EQ(columns[12], QStringLiteral("96"));    // x-ppi
        objects << columns[10];
    }
    objects.removeDuplicates();
    EXPECT_EQ(objects.size(), 2);

    // What a viewer shows: the logo of card (0, 0) fills 8.467 mm from (5, 32.5), and
    // the cut mark at the first row boundary is visible from x 5 to 7.
    const QString png = dir.filePath(QStringLiteral("pagina"));
    outputOf(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    const auto pixel = [&](double x, double y) {
        return page.pixelColor(int((originX + x) * 300 / 25.4), int((originY + y) * 300 / 25.4));
    };
    EXPECT_EQ(pixel(5.3, 32.8), QColor(Qt::red));
    EXPECT_EQ(pixel(5 + 8.2, 32.5 + 8.2), QColor(Qt::red));
    EXPECT_EQ(pixel(5 + 8.8, 32.5 + 4), QColor(Qt::white));
    EXPECT_EQ(pixel(5 + 4, 32.5 + 8.8), QColor(Qt::white));
    EXPECT_EQ(pixel(15 + 4, 32.5 + 4), QColor(Qt::darkGreen));
    EXPECT_LT(pixel(6, 47.5).lightness(), 160);
    EXPECT_EQ(pixel(8, 47.5), QColor(Qt::white));
    EXPECT_LT(pixel(100, 46.8).lightness(), 160);
}

// The surface's metrics and its limits, on the printer itself.
TEST_F(PdfPage, MetricsInMillimetresOnThePrinter)
{
    printing::QtPrinterSurface surface;
    const printing::QtPrinterSurface::DrawingOn onPrinter(surface, printer);
    surface.PaperSize(printing::kPaperA4);
    surface.Orientation(printing::kPortrait);
    surface.ScaleMode(printing::kMillimetres);
    surface.FontName(q("Times new roman"));
    surface.FontSize(9);
    surface.FontBold(1);
    EXPECT_EQ(surface.TextWidth(QString()), 0);
    const float bold = surface.TextWidth(q("Dott. Mario Rossi"));
    EXPECT_NEAR(bold, 24.07, 0.05);  // Liberation Serif Bold, the widths of Times New Roman Bold
    EXPECT_NEAR(surface.TextHeight(q("x")), 9 * 1.149 * 25.4 / 72, 0.02);  // ascent, descent and leading
    surface.FontBold(0);
    EXPECT_LT(surface.TextWidth(q("Dott. Mario Rossi")), bold);

    // Any name is accepted; sizes of zero or less are measured (and drawn) at 1 point.
    surface.FontName(q("Arial special"));
    surface.FontSize(2);
    EXPECT_GT(surface.TextWidth(q("by")), 0);
    surface.FontSize(-38);
    const float tiny = surface.TextWidth(q("abc"));
    surface.FontSize(1);
    EXPECT_EQ(surface.TextWidth(q("abc")), tiny);
    surface.EndDoc();
    EXPECT_FALSE(surface.lastDocumentFailed());
}

// A surface lent to a PDF in memory for one page draws the same page there as on a
// printer's PDF file, and draws on its printer again afterwards.
TEST_F(PdfPage, APageInMemoryIsThePrintersPageAndTheSurfaceReturnsToItsPrinter)
{
    printing::QtPrinterSurface surface;
    const printing::QtPrinterSurface::DrawingOn onPrinter(surface, printer);
    printing::Linea linea;
    ASSERT_TRUE(printing::printCards(surface, 3, 1, everyField(), art(), linea, {}));
    const std::vector<Word> onThePrinter = readPdf(pdf).words;
    ASSERT_TRUE(QFile::remove(pdf));

    const QByteArray inMemory =
        printing::pagePdf(surface, printing::pdfFileLayout(), q("Tessolario"), {everyField(), 3, 1, art()}, linea, {});
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "nothing reached the printer";
    const QString memoryPdf = dir.filePath(q("memoria.pdf"));
    ASSERT_TRUE(writeBytes(memoryPdf, inMemory));
    const test_support::PdfText fromMemoryPdf = readPdf(memoryPdf);
    const std::vector<Word>& fromMemory = fromMemoryPdf.words;
    EXPECT_EQ(fromMemoryPdf.pages.size(), 1u);
    ASSERT_EQ(fromMemory.size(), onThePrinter.size());
    for (std::size_t i = 0; i < fromMemory.size(); ++i) {
        EXPECT_EQ(fromMemory[i].text, onThePrinter[i].text);
        EXPECT_NEAR(fromMemory[i].xMin, onThePrinter[i].xMin, 1e-6);
        EXPECT_NEAR(fromMemory[i].yMax, onThePrinter[i].yMax, 1e-6);
    }

    ASSERT_TRUE(printing::printCards(surface, 3, 1, everyField(), art(), linea, {}));
    EXPECT_FALSE(surface.lastDocumentFailed());
    EXPECT_EQ(readPdf(pdf).words.size(), onThePrinter.size()) << "the printer has its page again";

    // Rows that cannot be printed: no document at all, the card lines as they were.
    const printing::Linea before = linea;
    const printing::CardPage noRows{everyField(), 0, 1, art()};
    EXPECT_TRUE(printing::pagePdf(surface, printing::pdfFileLayout(), q("T"), noRows, linea, {}).isEmpty());
    EXPECT_EQ(linea, before);
}

TEST_F(PdfPage, AFileThatCannotBeWrittenIsReported)
{
    printer.setOutputFileName(dir.filePath(QStringLiteral("manca/biglietti.pdf")));
    printing::QtPrinterSurface surface;
    const printing::QtPrinterSurface::DrawingOn onPrinter(surface, printer);
    printing::Linea linea;
    EXPECT_TRUE(printing::printCards(surface, 1, 1, everyField(), {cg, cn, q("x")}, linea, {}));
    EXPECT_TRUE(surface.lastDocumentFailed());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("manca"))));

    // The next document on the same surface starts afresh.
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(printing::printCards(surface, 1, 1, everyField(), {cg, cn, q("x")}, linea, {}));
    EXPECT_FALSE(surface.lastDocumentFailed());
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

}  // namespace
