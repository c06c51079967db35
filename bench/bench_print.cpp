// One page of cards into a PDF file through the QPainter surface, against the
// floor: the same texts, lines and pictures drawn with QPainter straight into a
// PDF, with no surface and no layout. BM_PdfFile is the way the program writes a
// PDF file: the page in memory, then the file replaced in one step.
#include "card_print.h"
#include "file_replace.h"
#include "forwarding_surface.h"
#include "pdf_page.h"
#include "program_info.h"
#include "qt_printer_surface.h"
#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Every field filled; the full name is wider than 40 mm, so it is split.
printing::Fields everyField()
{
    return {q("Dott."),
            q("Mario Giuseppe"),
            q("Rossi Bianchi"),
            q("Presidente del circolo"),
            q("Via Roma 1"),
            q("00100"),
            q("Roma"),
            q("06 123 456"),
            q("+39 333 1234567"),
            q("Mario.Rossi@Example.org"),
            q("WWW.Example.org")};
}

struct Pictures {
    QImage cg{q(":/assets/logo_cg.ico")};
    QImage cn{q(":/assets/tessolario.ico")};
};

const Pictures& pictures()
{
    // Read on the first call only and kept for the process: art() is called in every pass of two
    // timed loops, which would otherwise decode both icons for each page.
    static const Pictures loaded;
    return loaded;
}

printing::CardArt art()
{
    return {pictures().cg, pictures().cn, QString::fromUtf8(program_info::kAuthorCredit)};
}

// The folder is declared before the printer, so it is made first and removed last: the printer has
// a place for its file for as long as it exists.
struct Output {
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
    Output()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(q("pagina.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
};

void BM_Page(benchmark::State& state, double R, double C)
{
    Output output;
    // Kept for every page, as the window keeps it for the run.
    printing::QtPrinterSurface surface;
    // Declared after the surface and the printer, so it is destroyed while both still exist.
    const printing::QtPrinterSurface::DrawingOn onPrinter(surface, output.printer);
    printing::Linea linea;
    const printing::Fields campi = everyField();
    for (auto _ : state) {
        printing::printCards(surface, R, C, campi, art(), linea, {});
        if (surface.lastDocumentFailed())
            state.SkipWithError("the PDF file could not be written");
    }
}

// A PDF file as the program makes one: the page in memory, then put in place whole.
void BM_PdfFile(benchmark::State& state, double R, double C)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(q("pagina.pdf"));
    printing::QtPrinterSurface surface;
    printing::Linea linea;
    const printing::Fields campi = everyField();
    for (auto _ : state) {
        // The timed part is the drawing into memory and the replacement on disk together. An empty
        // result counts as a failure and leaves the file alone, since || then never reaches
        // replaceFile.
        const QByteArray bytes =
            printing::pagePdf(surface, printing::pdfFileLayout(), q("Tessolario"), {campi, R, C, art()}, linea, {});
        if (bytes.isEmpty() || !data::replaceFile(pdf, bytes))
            state.SkipWithError("the PDF file could not be written");
    }
}

// What a page draws, in device pixels, taken once from the real surface.
struct DrawList {
    struct Text {
        // An index into fonts, so that the replay can tell a change of font by comparing two
        // numbers.
        std::size_t font;
        QPointF baseline;
        QString text;
    };
    struct Picture {
        const QImage* image;
        QRectF target;
    };
    std::vector<QFont> fonts;
    std::vector<Text> texts;
    std::vector<QLineF> lines;
    std::vector<Picture> pictures;
};

// The QPainter surface the page is printed on, made before the surface that watches it.
struct OnPrinter {
    explicit OnPrinter(QPrinter& printer) : onPrinter(real, printer) {}
    // Must stay above onPrinter, whose constructor is given it: members are made in the order they
    // are declared.
    printing::QtPrinterSurface real;
    printing::QtPrinterSurface::DrawingOn onPrinter;
};

// Passes every call on to the QPainter surface and notes what it draws.
class NotingSurface final : private OnPrinter, public printing::ForwardingSurface {
public:
    // Bases are made in the order of the class's base list, not of this initialiser list.
    // OnPrinter must stay first there, because ForwardingSurface is handed its member.
    NotingSurface(QPrinter& printer, DrawList& list)
        : OnPrinter(printer), ForwardingSurface(real), m_printer(printer), m_list(list)
    {
    }

    void FontName(const QString& name) override { m_name = name, ForwardingSurface::FontName(name); }
    void FontBold(int value) override { m_bold = value != 0, ForwardingSurface::FontBold(value); }
    void FontItalic(int value) override { m_italic = value != 0, ForwardingSurface::FontItalic(value); }
    void FontSize(float points) override { m_points = points, ForwardingSurface::FontSize(points); }
    // The position is noted in millimetres and changes only here and in CurrentY. Print does not
    // advance it, so a text is noted at the place last set.
    void CurrentX(float x) override { m_x = x, ForwardingSurface::CurrentX(x); }
    void CurrentY(float y) override { m_y = y, ForwardingSurface::CurrentY(y); }
    void Print(const QString& text) override
    {
        QFont font(m_name);
        font.setPointSizeF(m_points);
        font.setBold(m_bold);
        font.setItalic(m_italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        // Equal fonts share one entry. The first text finds the list empty, adds its font and
        // notes index 0; a later text in the same font stops at 0 and adds nothing.
        std::size_t index = 0;
        while (index < m_list.fonts.size() && m_list.fonts[index] != font)
            ++index;
        if (index == m_list.fonts.size())
            m_list.fonts.push_back(font);
        // The noted y is the top of the text, but QPainter::drawText takes the baseline, hence the
        // ascent. It is measured for the printer, to be in the same pixels as device() gives.
        const double ascent = QFontMetricsF(font, &m_printer).ascent();
        m_list.texts.push_back({index, QPointF(device(m_x), device(m_y) + ascent), text});
        ForwardingSurface::Print(text);
    }
    void Line(float x1, float y1, float x2, float y2) override
    {
        m_list.lines.emplace_back(device(x1), device(y1), device(x2), device(y2));
        ForwardingSurface::Line(x1, y1, x2, y2);
    }
    void PaintPicture(const QImage& picture, float x, float y) override
    {
        // Keeps the picture's physical size: one that is kPictureDotsPerInch dots wide becomes
        // resolution() pixels wide, which is one inch.
        const double scale = m_printer.resolution() / printing::kPictureDotsPerInch;
        m_list.pictures.push_back(
            {&picture, QRectF(device(x), device(y), picture.width() * scale, picture.height() * scale)});
        ForwardingSurface::PaintPicture(picture, x, y);
    }

private:
    // Millimetres to printer pixels, 25.4 mm to the inch: at a resolution of 1200, 12.7 mm gives
    // 600.
    double device(double mm) const { return mm * m_printer.resolution() / 25.4; }

    QPrinter& m_printer;
    DrawList& m_list;
    QString m_name;
    float m_points = 10;
    bool m_bold = false;
    bool m_italic = false;
    float m_x = 0;
    float m_y = 0;
};

// Prints the page once through the noting surface, untimed, then times only the replay of the
// noted list. The replay draws lines, then pictures, then texts, whatever order they were noted
// in.
void BM_Floor(benchmark::State& state, double R, double C)
{
    Output output;
    DrawList list;
    {
        // The inner block destroys the noting surface, and its DrawingOn with it, before a
        // QPainter is opened on the same printer.
        NotingSurface noting(output.printer, list);
        printing::Linea linea;
        printing::printCards(noting, R, C, everyField(), art(), linea, {});
    }
    const QPen pen(Qt::black, 0.1 * output.printer.resolution() / 25.4, Qt::SolidLine, Qt::FlatCap);
    for (auto _ : state) {
        QPainter painter(&output.printer);
        // Keeps the PDF engine from storing the pictures with lossy JPEG compression.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        painter.setPen(pen);
        for (const QLineF& line : list.lines)
            painter.drawLine(line);
        for (const DrawList::Picture& picture : list.pictures)
            painter.drawImage(picture.target, *picture.image);
        // One past the last index, so it matches no text and the first one sets its font. After
        // that the font is set only when it changes: indices 0, 0, 1 make two setFont calls.
        std::size_t font = list.fonts.size();
        for (const DrawList::Text& text : list.texts) {
            if (text.font != font) {
                painter.setFont(list.fonts[text.font]);
                font = text.font;
            }
            painter.drawText(text.baseline, text.text);
        }
        // Ended by hand, so that finishing the document falls inside the timed pass and its result
        // can be checked; the destructor would drop it.
        if (!painter.end())
            state.SkipWithError("the PDF file could not be written");
    }
}

// The numbers are R and C. The three benchmarks of a case must be given the same pair, or the
// floor is measured on another page.
BENCHMARK_CAPTURE(BM_Page, six_by_two_split, 6, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PdfFile, six_by_two_split, 6, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, six_by_two_split, 6, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Page, one_by_one, 1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PdfFile, one_by_one, 1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, one_by_one, 1, 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application is made, which picks its platform then. A platform already
    // set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
