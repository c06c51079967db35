#include "main_window.h"

#include "user_interface.h"
#include "window_texts.h"

#include <QDir>
#include <QFileInfo>

namespace app {

namespace {

// Salva offers the program's files; Carica also every file, so that a copy saved
// under a name without ".tsl" can be found again.
void setUpFileDialog(CommonDialog& dialog, bool everyFileToo = false)
{
    dialog.Filter = QString::fromUtf8(texts::kFileFilter);
    if (everyFileToo)
        dialog.Filter += QStringLiteral(";;") + QString::fromUtf8(texts::kAllFilesFilter);
}

}  // namespace

void MainWindow::cmdSalva_Click()
{
    // Pressed while a page is built (its loop lets events in): done once it is.
    if (m_busy) {
        afterPrinting(&MainWindow::cmdSalva_Click);
        return;
    }
    // The default data file holds the window from here on, whatever the dialog brings.
    const data::Outcome stored = MemorizzaDati();
    if (!stored) {
        // The copy would come from a default data file that does not hold the window.
        reportFailure(stored);
        return;
    }
    SalvaDatiSuFile();
}

void MainWindow::SalvaDatiSuFile()
{
    QString chosen;
    for (;;) {
        setUpFileDialog(m_cdbOpenSave);
        if (!m_cdbOpenSave.ShowSave(this))
            return;
        chosen = m_cdbOpenSave.FileName;
        const QFileInfo existing(chosen);
        if (!existing.exists() || existing.isDir())
            break;
        const QString question = QString::fromUtf8(texts::kOverwriteBefore) + QStringLiteral("\r\r") + chosen +
                                 QStringLiteral("\r\r") + QString::fromUtf8(texts::kOverwriteAfter);
        if (m_ui.askYesNo(this, texts::programTitle(), question))
            break;
        // No: the dialog again, with the same name in it.
    }

    copyAndConfirm(m_fileDefault, chosen, chosen, texts::kConfirmSaved);
}

void MainWindow::cmdCarica_Click()
{
    // Pressed while a page is built (its loop lets events in): done once it is.
    if (m_busy) {
        afterPrinting(&MainWindow::cmdCarica_Click);
        return;
    }
    setUpFileDialog(m_cdbOpenSave, true);
    if (!m_cdbOpenSave.ShowOpen(this))
        return;
    const QString chosen = m_cdbOpenSave.FileName;
    if (mayLoad(chosen))
        copyAndConfirm(chosen, m_fileDefault, chosen, texts::kConfirmLoaded);
}

bool MainWindow::mayLoad(const QString& chosen)
{
    // Any file chosen becomes the default data file; one that plainly is not a data
    // file (a PDF picked by mistake) only when the user says so.
    if (!data::holdsBinaryData(chosen))
        return true;
    const QString question = QString::fromUtf8(texts::kOverwriteBefore) + QStringLiteral("\r\r") + chosen +
                             QStringLiteral("\r\r") + QString::fromUtf8(texts::kNotADataFile) + QStringLiteral("\r\r") +
                             QString::fromUtf8(texts::kLoadAnyway);
    return m_ui.askYesNo(this, texts::programTitle(), question);
}

void MainWindow::loadGivenFile(const QString& file)
{
    if (m_busy)
        return;
    const QString given = QDir::toNativeSeparators(file);
    if (!mayLoad(given))
        return;
    // Nothing the user kept is replaced unasked; but a first start has no data file,
    // and a file holding the same data (the default data file itself, a copy saved
    // earlier) replaces nothing. A file that cannot be read is said by the copy.
    if (!data::holdsBinaryData(given) && data::replacesOtherData(m_files, m_fileDefault, given)) {
        const QString question =
            QString::fromUtf8(texts::kLoadGivenBefore) + given + QString::fromUtf8(texts::kLoadGivenAfter);
        if (!m_ui.askYesNo(this, texts::programTitle(), question))
            return;
    }
    copyAndConfirm(given, m_fileDefault, given, texts::kConfirmLoaded);
}

void MainWindow::copyAndConfirm(const QString& source, const QString& target, const QString& chosen,
                                const char* confirmation)
{
    // The program's folder current first, as the commands have always had it: relative
    // names resolve there from now on.
    data::Outcome done = data::makeFolderCurrent(m_programFolder);
    if (done)
        done = data::copyDataFile(m_files, source, target);
    if (done)
        done = CaricaDatiDiDefault(chosen);  // the chosen file read back into the window
    if (!done) {
        // Choosing the default data file itself ends the command without a word.
        if (done.kind != data::Outcome::Kind::SameFile)
            reportFailure(done);
        return;
    }
    m_ui.showMessage(this, texts::programTitle(),
                     QString::fromUtf8(texts::kConfirmBefore) + chosen + QString::fromUtf8(confirmation));
}

}  // namespace app
