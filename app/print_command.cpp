#include "main_window.h"

#include "card_print.h"
#include "keep_responsive.h"
#include "print_job.h"
#include "program_info.h"
#include "qt_printer_surface.h"
#include "spooler_report.h"
#include "user_interface.h"
#include "window_texts.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QScopeGuard>

namespace app {

void MainWindow::cmdStampa_Click()
{
    // The page loop lets events in once per card: a click then must not start
    // another command while this one is drawing.
    if (m_busy)
        return;
    m_busy = true;
    const auto idle = qScopeGuard([this] { m_busy = false; });

    // A wrong rows or columns value is said before any dialog opens.
    QString problem;
    const std::optional<CardPage> page = cardPage(currentData(), problem);
    if (!page) {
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
        m_printerSurface = std::make_unique<printing::QtPrinterSurface>();
    }
    const auto DoEvents = [this] {
        QCoreApplication::processEvents();
        repaint();
    };
    const printing::CardArt art{m_pictureCG, m_pictureCN, QString::fromUtf8(program_info::kAuthorCredit)};
    // A page the printer cannot hold whole is printed only when the user says so;
    // a No ends the command with nothing printed and Linea as it was.
    const auto askToPrintAnyway = [this](const QString& question) {
        return m_ui.askYesNo(this, texts::programTitle(), question);
    };
    for (;;) {
        // A cancel ends the command, nothing printed and Linea as it was, whatever the
        // load and save commands have left on the dialog control.
        if (!m_cdbOpenSave.ShowPrinter(this, *m_printer))
            return;
        DoEvents();  // the area the dialog covered is redrawn before the page is built

        PrintTarget target = PrintTarget::chosenOn(*m_printer);
        target.dataFiles = {m_fileDefault};
        // The spooler's answers come within a few seconds; the window goes on meanwhile.
        const PrintOutcome printed =
            printPage(*m_printerSurface, target, *page, art, m_linea, askToPrintAnyway, DoEvents, keepResponsiveWhile);
        if (printed.status == PrintOutcome::Status::Failed || printed.status == PrintOutcome::Status::Waiting ||
            printed.status == PrintOutcome::Status::Refused)
            m_ui.showMessage(this, texts::programTitle(), printed.failure);
        // A PDF file that would replace the data file or a file of the user's: nothing
        // was made, and the dialog comes again for another name.
        if (printed.status != PrintOutcome::Status::Refused)
            return;
    }
}

}  // namespace app
