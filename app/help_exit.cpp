#include "main_window.h"

#include "program_info.h"
#include "user_interface.h"
#include "window_texts.h"

#include <QStringList>

namespace app {

namespace {

QString helpText()
{
    const QString title = QString::fromUtf8(texts::kProgramTitle);
    QStringList lines;
    lines << QString::fromUtf8(texts::kHelpWelcome) + title + QLatin1Char('.');
    // Numbers written by arg(), with no space before them.
    lines << QStringLiteral("Rel. %1.%2.%3 - %4")
                 .arg(program_info::kMajor)
                 .arg(program_info::kMinor)
                 .arg(program_info::kRevision)
                 .arg(QString::fromUtf8(texts::kCopyrightNotice));
    for (const char* line : texts::kHelpLines)
        lines << QString::fromUtf8(line);
    return lines.join(QLatin1Char('\r'));  // no break after the last line
}

}  // namespace

void MainWindow::cmdHelp_Click()
{
    if (m_busy)
        return;
    m_ui.showMessage(this, QString::fromUtf8(texts::kHelpTitlePrefix) + QString::fromUtf8(texts::kProgramTitle),
                     helpText());
}

void MainWindow::cmdEsci_Click()
{
    if (m_busy)
        return;
    if (!m_ui.askYesNo(this, QString::fromUtf8(texts::kProgramTitle), QString::fromUtf8(texts::kExitQuestion)))
        return;
    // Nothing is saved: edits since the last save are left behind on purpose.
    m_files.closeAll();
    m_ui.quit();
}

}  // namespace app
