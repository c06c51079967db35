// The floor the window is measured against: a plain Qt form with the same kinds
// and numbers of controls (five frames, eleven fields, ten field labels and four
// more, the page-format field, two editable combo boxes with their lists, five
// buttons, the two logos), written the way Qt's examples write a form, nothing of
// the program's own. It runs until it is ended, as the program does.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget form;
    form.setWindowTitle(QStringLiteral("Modulo"));
    form.setFixedSize(640, 420);

    auto* data = new QGroupBox(QStringLiteral("Dati personali:"), &form);
    data->setGeometry(8, 40, 420, 330);
    for (int i = 0; i < 11; ++i) {
        auto* field = new QLineEdit(data);
        field->setGeometry(100, 20 + i * 27, 300, 22);
        field->setText(QStringLiteral("Campo %1").arg(i));
        field->setToolTip(QStringLiteral("Suggerimento %1").arg(i));
    }
    for (int i = 0; i < 10; ++i)
        (new QLabel(QStringLiteral("Etichetta %1:").arg(i), data))->setGeometry(8, 20 + i * 27, 90, 22);
    (new QLabel(QStringLiteral("Titolo"), &form))->setGeometry(8, 4, 420, 30);

    auto* page = new QGroupBox(QStringLiteral("Pagina:"), &form);
    page->setGeometry(436, 40, 196, 130);
    (new QLabel(QStringLiteral("Formato della pagina:"), page))->setGeometry(8, 20, 120, 22);
    (new QLineEdit(QStringLiteral("A4"), page))->setGeometry(130, 20, 50, 22);
    const QStringList counts[] = {{"1", "2", "3", "4", "5", "6"}, {"1", "2"}};
    for (int i = 0; i < 2; ++i) {
        (new QLabel(QStringLiteral("Righe:"), page))->setGeometry(8, 50 + i * 30, 120, 22);
        auto* combo = new QComboBox(page);
        combo->setEditable(true);
        combo->addItems(counts[i]);
        combo->setGeometry(130, 50 + i * 30, 50, 22);
    }

    auto* commands = new QGroupBox(&form);
    commands->setGeometry(436, 180, 196, 110);
    for (int i = 0; i < 3; ++i)
        (new QPushButton(QStringLiteral("Comando %1").arg(i), commands))->setGeometry(8, 10 + i * 32, 180, 28);
    auto* logos = new QGroupBox(&form);
    logos->setGeometry(436, 296, 196, 74);
    for (int i = 0; i < 2; ++i) {
        auto* logo = new QLabel(logos);
        logo->setPixmap(
            QPixmap(i == 0 ? QStringLiteral(":/assets/logo_cg.ico") : QStringLiteral(":/assets/tessolario.ico")));
        logo->setGeometry(8 + i * 150, 20, 32, 32);
    }
    (new QLabel(QStringLiteral("by Autore\nRel. 1.0.0"), logos))->setGeometry(44, 10, 100, 50);
    auto* buttons = new QGroupBox(&form);
    buttons->setGeometry(8, 376, 624, 40);
    for (int i = 0; i < 2; ++i)
        (new QPushButton(QStringLiteral("Pulsante %1").arg(i), buttons))->setGeometry(8 + i * 300, 6, 120, 28);

    form.show();
    return QApplication::exec();
}
