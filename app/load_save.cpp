#include "main_window.h"

#include "user_interface.h"
#include "window_texts.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace app {

namespace {

void setUpFileDialog(CommonDialog& dialog)
{
    dialog.Filter = QString::fromUtf8(texts::kFileFilter);
}

// Copies every line of `source` (number 1) to `target` (number 2). The target is
// written beside itself and replaces the old file only when the copy is whole:
// a copy that fails part-way is dropped, and the old target stays as it was.
data::Outcome copyFile(data::NumberedFiles& files, const QString& source, const QString& target)
{
    if (const data::Outcome opened = files.openInput(1, source); !opened)
        return opened;
    if (const data::Outcome created = files.openOutput(2, target); !created) {
        files.close(1);
        return created;  // SameFile when the target is the source under another name
    }
    if (const data::Outcome copied = data::copyLines(files, 1, 2); !copied) {
        files.discard(2);
        files.close(1);
        return copied;
    }
    const data::Outcome landed = files.close(2);
    files.close(1);
    return landed;
}

// The rest of both commands once a name is chosen: the program's folder made
// current, the line copy, the chosen file read back into the window.
template <typename ReadBack>
data::Outcome copyAndReadBack(data::NumberedFiles& files, const QString& programFolder, const QString& source,
                              const QString& target, ReadBack readBack)
{
    // No drive of its own off Windows: the folder alone is made current.
    std::error_code failed;
    std::filesystem::current_path(QFileInfo(programFolder).filesystemAbsoluteFilePath(), failed);
    if (failed)
        return data::Outcome::failure(QString::fromUtf8(texts::kFolderFailed) + QStringLiteral("\r\r") +
                                      QDir::toNativeSeparators(programFolder) + QLatin1Char('\r') +
                                      QString::fromStdString(failed.message()));
    if (const data::Outcome copied = copyFile(files, source, target); !copied)
        return copied;
    const data::Outcome read = readBack();
    if (!read)
        files.close(1);
    return read;
}

}  // namespace

void MainWindow::cmdSalva_Click()
{
    if (m_busy)
        return;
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
    if (m_busy)
        return;
    setUpFileDialog(m_cdbOpenSave);
    if (!m_cdbOpenSave.ShowOpen(this))
        return;
    const QString chosen = m_cdbOpenSave.FileName;

    // Any file chosen becomes the default data file, content unchecked.
    copyAndConfirm(chosen, m_fileDefault, chosen, texts::kConfirmLoaded);
}

void MainWindow::copyAndConfirm(const QString& source, const QString& target, const QString& chosen,
                                const char* confirmation)
{
    const data::Outcome done = copyAndReadBack(m_files, m_programFolder, source, target,
                                               [&] { return CaricaDatiDiDefault(chosen); });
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
