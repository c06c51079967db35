#include "main_window.h"

#include "card_print.h"
#include "keep_responsive.h"
#include "print_job.h"
#include "qt_printer_surface.h"
#include "spooler.h"
#include "spooler_report.h"
#include "user_interface.h"
#include "window_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace app {

using namespace Qt::Literals::StringLiterals;

void MainWindow::cmdStampa_Click()
{
    // The page loop lets events in once per card: a click then must not start
    // another command while this one is drawing.
    if (m_busy)
        return;
    m_busy = true;
    const auto idle = qScopeGuard([this] { endBusy(); });

    // A wrong rows or columns value is said before any dialog opens.
    QString problem;
    const std::optional<printing::CardPage> page = job::cardPage(currentData(), m_art, problem);
    if (!page) {
        m_ui.showMessage(this, texts::programTitle(), problem);
        return;
    }

    // Qt's printer object and its print dialog ask the spooler for its printers.
    // Asked first, with a short time limit; with nothing there at all the dialog
    // can only print into a PDF file: said, and offered.
    const printing::spooler::Presence presence = probeResponsively();
    if (const QString silent = job::spoolerSilence(presence, false); !silent.isEmpty()) {
        m_ui.showMessage(this, texts::programTitle(), silent);
        return;
    }
    if (presence.reach == printing::spooler::Presence::Reach::Absent && printing::spooler::available()) {
        if (!m_ui.askYesNo(this, texts::programTitle(), job::noSpoolerText(presence)))
            return;
#if defined(Q_OS_WIN)
        // Windows' own print dialog has no PDF file to print into, and lists nothing
        // without the spooler service: the file is asked for here.
        printIntoAskedPdf(*page);
        return;
#endif
    }

    // Repaints the window while Qt waits on the spooler; the person's clicks wait.
    const auto repaintMeanwhile = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // What the printer object knows may lack the spooler's answers once it fell
    // silent: said, and the next print starts on a new one.
    const auto sayFellSilent = [&] {
        m_printer.reset();
        m_ui.showMessage(this, texts::programTitle(),
                         job::spoolerSilence({printing::spooler::Presence::Reach::Silent, presence.where}, false));
    };
    // One printer for the whole run, so the printer and options chosen in the
    // dialog stay chosen for the next page. With no printer installed it writes
    // PDF, and the dialog offers printing to a PDF file.
    // Made apart from the dialog: once Qt's waits gave up the dialog does not open.
    if (!printing::spooler::withinTimeLimit(
            [&] {
                if (!m_printer) {
                    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                    m_printer->setDocName(texts::programTitle());
                    m_printerSurface = std::make_unique<printing::QtPrinterSurface>();
                }
            },
            repaintMeanwhile)) {
        sayFellSilent();
        return;
    }
    const auto DoEvents = [this] {
        QCoreApplication::processEvents();
        repaint();
    };
    // A page the printer cannot hold whole is printed only when the user says so;
    // a No ends the command with nothing printed and Linea as it was.
    const auto askToPrintAnyway = [this](const QString& question) {
        return m_ui.askYesNo(this, texts::programTitle(), question);
    };
    // The spooler's answers come within a few seconds; the window goes on meanwhile,
    // and shows that it is printing.
    const auto whileSpoolerWorks = [this](const std::function<void()>& work) {
        showPrinting(true);
        keepResponsiveWhile(work);
        showPrinting(false);
    };
    for (;;) {
        // A cancel ends the command, nothing printed and Linea as it was, whatever the
        // load and save commands have left on the dialog control.
        bool chosen = false;
        if (!printing::spooler::withinTimeLimit([&] { chosen = m_cdbOpenSave.ShowPrinter(this, *m_printer); },
                                                repaintMeanwhile)) {
            sayFellSilent();
            return;
        }
        if (!chosen)
            return;
        DoEvents();  // the area the dialog covered is redrawn before the page is built

        job::PrintTarget target = job::PrintTarget::chosenOn(*m_printer);
        target.dataFiles = {m_fileDefault};
        const job::PrintOutcome printed =
            job::printPage(*m_printerSurface, target, *page, m_linea, askToPrintAnyway, DoEvents, whileSpoolerWorks);
        using Status = job::PrintOutcome::Status;
        if (printed.status == Status::Failed || printed.status == Status::Waiting || printed.status == Status::Refused)
            m_ui.showMessage(this, texts::programTitle(), printed.failure);
        // A PDF file that would replace the data file or a file of the user's: nothing
        // was made, and the dialog comes again for another name.
        if (printed.status != Status::Refused)
            return;
    }
}

#if defined(Q_OS_WIN)
void MainWindow::printIntoAskedPdf(const printing::CardPage& page)
{
    if (!m_printerSurface)
        m_printerSurface = std::make_unique<printing::QtPrinterSurface>();
    const auto DoEvents = [this] {
        QCoreApplication::processEvents();
        repaint();
    };
    UserInterface::FileRequest request{texts::text(texts::kPdfFileFilter), m_askedPdf, m_cdbOpenSave.InitDir};
    for (;;) {
        // A cancel ends the command, nothing made.
        const std::optional<QString> chosen = m_ui.getSaveFileName(this, request);
        if (!chosen || chosen->isEmpty())
            return;
        const QString pdf = QDir::toNativeSeparators(QFileInfo(*chosen).absoluteFilePath());
        // Whatever keeps the page from this name, the dialog comes again with it.
        request.fileName = pdf;
        // A file the PDF may not replace is said before anything is asked of it; one it
        // may replace is replaced only when the user says so, as Salva asks.
        const QStringList dataFiles = {m_fileDefault};
        if (const QString refused = job::pdfRefusal(pdf, dataFiles); !refused.isEmpty()) {
            m_ui.showMessage(this, texts::programTitle(), refused);
            continue;
        }
        if (const QFileInfo existing(pdf); existing.exists() && !existing.isDir() &&
                                           !m_ui.askYesNo(this, texts::programTitle(),
                                                          texts::text(texts::kOverwriteBefore) + u"\r\r"_s + pdf +
                                                              u"\r\r"_s + texts::text(texts::kOverwriteAfter)))
            continue;
        DoEvents();  // the area the dialog covered is redrawn before the page is built

        job::PrintTarget target;
        target.pdfFile = pdf;
        target.dataFiles = dataFiles;
        const job::PrintOutcome printed = job::printPage(*m_printerSurface, target, page, m_linea, {}, DoEvents);
        if (printed.status == job::PrintOutcome::Status::Printed)
            m_askedPdf = pdf;
        else
            m_ui.showMessage(this, texts::programTitle(), printed.failure);
        if (printed.status != job::PrintOutcome::Status::Refused)
            return;
    }
}
#endif

void MainWindow::showPrinting(bool printing)
{
    // The commands that cannot wait for the page look it; Esci and ? wait for it.
    for (QPushButton* button : {cmdStampa, cmdCarica, cmdSalva})
        button->setEnabled(!printing);
    if (printing)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void MainWindow::afterPrinting(void (MainWindow::*command)())
{
    if (std::find(m_afterPrinting.begin(), m_afterPrinting.end(), command) == m_afterPrinting.end())
        m_afterPrinting.push_back(command);
}

void MainWindow::endBusy()
{
    m_busy = false;
    // What was pressed meanwhile runs now, in the order it was pressed.
    const std::vector<void (MainWindow::*)()> pressed = std::exchange(m_afterPrinting, {});
    for (void (MainWindow::*command)() : pressed)
        (this->*command)();
}

}  // namespace app
