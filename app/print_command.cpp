#include "main_window.h"

#include "card_print.h"
#include "print_job.h"
#include "program_info.h"
#include "qt_printer_surface.h"
#include "spooler_report.h"
#include "user_interface.h"
#include "window_texts.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QScopeGuard>
#include <QStringList>

namespace app {

bool CommonDialog::ShowPrinter(QWidget* parent, QPrinter& printer)
{
    return m_ui.choosePrinter(parent, printer);
}

void MainWindow::cmdStampa_Click()
{
    // The page loop lets events in once per card: a click then must not start
    // another command while this one is drawing.
    if (m_busy)
        return;
    m_busy = true;
    const auto idle = qScopeGuard([this] { m_busy = false; });

    const data::PersonalData values = currentData();
    const double R = printing::leadingNumber(values.righe);
    const double C = printing::leadingNumber(values.colonne);
    // Zero rows or columns would divide by zero, a huge number would keep the
    // program building one page for hours: say so before any dialog.
    if (const QString problem = layoutProblem(values.righe, R, values.colonne, C); !problem.isEmpty()) {
        m_ui.showMessage(this, texts::programTitle(), problem);
        return;
    }

    // Qt's printer object and its print dialog ask the spooler for its printers and
    // wait for the answer as long as it takes: a spooler that has stopped answering
    // would freeze the window. Asked first, with a short time limit; with nothing
    // there at all the dialog still offers printing to a PDF file.
    if (const QString silent = spoolerSilence(probeResponsively(), false); !silent.isEmpty()) {
        m_ui.showMessage(this, texts::programTitle(), silent);
        return;
    }

    // One printer for the whole run, so the printer and options chosen in the
    // dialog stay chosen for the next page. With no printer installed it writes
    // PDF, and the dialog offers printing to a PDF file.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(texts::programTitle());
        m_printerSurface.reset(new printing::QtPrinterSurface(*m_printer));
    }
    // A cancel ends the command, nothing printed and Linea as it was, whatever the
    // load and save commands have left on the dialog control.
    if (!m_cdbOpenSave.ShowPrinter(this, *m_printer))
        return;

    const auto DoEvents = [this] {
        QCoreApplication::processEvents();
        repaint();
    };
    DoEvents();  // the area the dialog covered is redrawn before the page is built

    const printing::CardArt art{m_pictureCG, m_pictureCN, QString::fromUtf8(program_info::kAuthorCredit)};
    // A page the printer cannot hold whole is printed only when the user says so;
    // a No ends the command with nothing printed and Linea as it was.
    if (!confirmPageFits(m_ui, this, *m_printerSurface, m_printer->printerName(), R, C, values.campi, art))
        return;
    printing::printCards(*m_printerSurface, R, C, values.campi, art, m_linea, DoEvents);
    if (const QString failure = printFailureText(*m_printer, *m_printerSurface); !failure.isEmpty())
        m_ui.showMessage(this, texts::programTitle(), failure);
}

}  // namespace app
