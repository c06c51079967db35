// The floor of the command line's benchmark: a plain QPdfWriter program, with no
// printer and so nothing of Qt's printing stack, that writes the page `--pdf` makes
// of the benchmark's card holder (6 x 2 cards) into the PDF file named by its one
// argument, then ends. The same texts in the same faces at the same places, the
// same pictures and cut marks, the same sheet and resolution; but every place is
// written down here, so nothing is measured, fitted or read from a data file.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

namespace {

// One text of a card: its face, where its baseline begins (millimetres from the
// card's top-left corner) and the text.
struct Text {
    int font;
    double x;
    double baseline;
    const char* text;
};

struct Face {
    const char* family;
    double points;
    bool bold;
    bool italic;
};

constexpr Face kFaces[] = {
    {"Arial special", 2, true, true},     // the credit
    {"Times new roman", 9, true, false},  // the name
    {"Times new roman", 7, false, false}, {"Times new roman", 7, false, true}, {"Times new roman", 7, true, false},
};

constexpr Text kTexts[] = {
    {0, 1.044769, 37.329013, "by Tessolario Lab"},
    {1, 50.628040, 9.178138, "Ing. Anna Maria Bianchi"},
    {2, 74.737869, 12.796547, "Geometra"},
    {3, 76.018120, 16.234048, "Via Po 3"},
    {4, 70.669235, 19.671548, "10121 Torino"},
    {2, 70.252518, 23.109048, "Tel.: 011 2233"},
    {2, 62.191986, 26.546548, "Cell.: +39 347 998877"},
    {3, 57.605434, 29.984048, "e-mail: anna@example.net"},
    {3, 57.933517, 33.421548, "Internet: www.example.net"},
};

constexpr int kDotsPerInch = 1200;
constexpr double kCardWidth = 104.5, kCardHeight = 47.5, kPageTop = 5, kPageLeft = 5;

double device(double mm)
{
    return mm * kDotsPerInch / 25.4;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;
    QFont::insertSubstitutions(QStringLiteral("Arial special"),
                               {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});

    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    writer.setResolution(kDotsPerInch);
    writer.setTitle(QStringLiteral("Tessolario"));
    writer.setCreator(QStringLiteral("Tessolario"));
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point));
    const QImage cg(QStringLiteral(":/assets/logo_cg.ico"));
    const QImage cn(QStringLiteral(":/assets/tessolario.ico"));
    QFont fonts[std::size(kFaces)];
    for (std::size_t i = 0; i < std::size(kFaces); ++i) {
        fonts[i] = QFont(QString::fromLatin1(kFaces[i].family));
        fonts[i].setPointSizeF(kFaces[i].points);
        fonts[i].setBold(kFaces[i].bold);
        fonts[i].setItalic(kFaces[i].italic);
        fonts[i].setHintingPreference(QFont::PreferNoHinting);
    }

    QPainter painter(&writer);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setPen(QPen(Qt::black, device(0.1), Qt::SolidLine, Qt::FlatCap));
    const double picture = device(25.4 / 96 * 32);
    int font = -1;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 2; ++column) {
            const double top = kPageTop + row * kCardHeight, left = kPageLeft + column * kCardWidth;
            const double boundary = top - kPageTop;
            if (row > 0 && column == 0) {
                painter.drawLine(QPointF(device(5), device(boundary)), QPointF(device(7), device(boundary)));
                painter.drawLine(QPointF(device(194), device(boundary)), QPointF(device(196), device(boundary)));
            } else if (row > 0) {
                painter.drawLine(QPointF(device(99), device(boundary)), QPointF(device(101), device(boundary)));
                painter.drawLine(QPointF(device(100), device(boundary - 1)),
                                 QPointF(device(100), device(boundary + 1)));
            }
            painter.drawImage(QRectF(device(left), device(top + 27.5), picture, picture), cg);
            painter.drawImage(QRectF(device(left + 10), device(top + 27.5), picture, picture), cn);
            for (const Text& text : kTexts) {
                if (text.font != font)
                    painter.setFont(fonts[font = text.font]);
                painter.drawText(QPointF(device(left + text.x), device(top + text.baseline)),
                                 QString::fromUtf8(text.text));
            }
        }
    }
    return painter.end() ? 0 : 1;
}
