#include "main_window.h"

#include "program_info.h"
#include "user_interface.h"
#include "window_texts.h"

#include <QStringList>

namespace app {

namespace {

QString helpText()
{
    const QString title = texts::programTitle();
    QStringList lines;
    lines << QString::fromUtf8(texts::kHelpWelcome) + title + QLatin1Char('.');
    lines << texts::releaseText() + QStringLiteral(" - ") + QString::fromUtf8(texts::kCopyrightNotice);
    for (const char* line : texts::kHelpLines)
        lines << QString::fromUtf8(line);
    return lines.join(QLatin1Char('\r'));  // no break after the last line
}

}  // namespace

void MainWindow::cmdHelp_Click()
{
    if (m_busy) {
        afterPrinting(&MainWindow::cmdHelp_Click);
        return;
    }
    m_ui.showMessage(this, QString::fromUtf8(texts::kHelpTitlePrefix) + texts::programTitle(), helpText());
}

void MainWindow::cmdEsci_Click()
{
    // Asked once the page is with the spooler: leaving meanwhile would leave the
    // person without its outcome.
    if (m_busy) {
        afterPrinting(&MainWindow::cmdEsci_Click);
        return;
    }
    if (!m_ui.askYesNo(this, texts::programTitle(), QString::fromUtf8(texts::kExitQuestion)))
        return;
    // Nothing is saved: edits since the last save are left behind on purpose.
    m_files.closeAll();
    m_ui.quit();
}

}  // namespace app
