#include "main_window.h"
#include "user_interface.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessolario"));

    // Qt's own texts (dialog buttons, the file and print dialogs) in Italian, like the window.
    QTranslator qtItalian;
    if (qtItalian.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtItalian);

    app::installFontSubstitutes();

    app::QtUserInterface ui;
    app::MainWindow window(ui, QApplication::applicationDirPath());
    window.form_load();
    window.show();
    return QApplication::exec();
}
