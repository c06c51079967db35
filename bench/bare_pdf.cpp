// The floor for the command line's benchmark: a bare QPainter program that writes
// a page like the 6 x 2 page of cards (the same texts, fonts, pictures and cut
// marks, at fixed places) into the PDF file named by its one argument, then ends.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPrinter>

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;
    QFont::insertSubstitution(QStringLiteral("Times new roman"), QStringLiteral("Liberation Serif"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(QString::fromLocal8Bit(argv[1]));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QImage cg(QStringLiteral(":/assets/logo_cg.ico"));
    const QImage cn(QStringLiteral(":/assets/tessolario.ico"));
    const double mm = printer.resolution() / 25.4;
    const QStringList lines = {
        QStringLiteral("Ing. Anna Maria Bianchi"), QStringLiteral("Geometra"), QStringLiteral("Via Po 3"),
        QStringLiteral("10121 Torino"),            QStringLiteral("Tel.: 011 2233"),
        QStringLiteral("Cell.: +39 347 998877"),   QStringLiteral("e-mail: anna@example.net"),
        QStringLiteral("Internet: www.example.net")};

    QPainter painter(&printer);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setPen(QPen(Qt::black, 0.1 * mm, Qt::SolidLine, Qt::FlatCap));
    QFont serif(QStringLiteral("Times new roman"));
    QFont credit(QStringLiteral("Arial special"));
    credit.setPointSizeF(4);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 2; ++column) {
            const double left = 10 + column * 95, top = 10 + row * 46;
            painter.drawLine(QPointF(left * mm, top * mm), QPointF((left + 2) * mm, top * mm));
            painter.drawLine(QPointF((left + 93) * mm, top * mm), QPointF((left + 95) * mm, top * mm));
            painter.drawImage(QRectF(left * mm, (top + 3) * mm, 8.47 * mm, 8.47 * mm), cg);
            painter.drawImage(QRectF((left + 30) * mm, (top + 3) * mm, 8.47 * mm, 8.47 * mm), cn);
            painter.setFont(credit);
            painter.drawText(QPointF(left * mm, (top + 36) * mm), QStringLiteral("by Tessolario Lab"));
            for (int i = 0; i < lines.size(); ++i) {
                serif.setPointSizeF(i == 0 ? 9 : 7);
                serif.setBold(i == 0 || i == 3);
                serif.setItalic(i == 2 || i >= 6);
                painter.setFont(serif);
                painter.drawText(QPointF((left + 44) * mm, (top + 6 + 4.5 * i) * mm), lines[i]);
            }
        }
    }
    return painter.end() ? 0 : 1;
}
