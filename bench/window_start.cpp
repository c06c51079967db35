// The program's window started as the program starts it, in a process of its own,
// reporting its first paint (first_paint.h). The program folder is the argument.
#include "first_paint.h"
#include "main_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    bench_support::ReportFirstPaint report;
    return app::runProgramWindow(QCoreApplication::arguments().value(1), {}, &report);
}
