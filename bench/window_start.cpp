// The program's window started as the program starts it, in a process of its own,
// reporting its first paint (first_paint.h). The program folder is the argument.
#include "first_paint.h"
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
    app::MainWindow window(ui, QCoreApplication::arguments().value(1));
    bench_support::ReportFirstPaint report;
    window.installEventFilter(&report);
    window.form_load();
    window.show();
    return QApplication::exec();
}
