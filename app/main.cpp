#include "main_window.h"
#include "user_interface.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessolario"));

    QTranslator qtItalian;
    app::installQtItalian(qtItalian);
    app::installFontSubstitutes();

    app::QtUserInterface ui;
    app::MainWindow window(ui, QApplication::applicationDirPath());
    window.form_load();
    window.show();
    return QApplication::exec();
}
