#include "common_dialog.h"

#include "user_interface.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

namespace {

// The name the dialog hands back, kept as a full path in the system's own form.
QString fullPath(const QString& chosen)
{
    return QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
}

}  // namespace

UserInterface::FileRequest CommonDialog::request() const
{
    return {Filter, FileName, InitDir};
}

bool CommonDialog::ShowOpen(QWidget* parent)
{
    const std::optional<QString> chosen = m_ui.getOpenFileName(parent, request());
    if (!chosen || chosen->isEmpty())
        return false;  // FileName keeps the last name chosen
    FileName = fullPath(*chosen);
    return true;
}

bool CommonDialog::ShowSave(QWidget* parent)
{
    // No default extension: a name typed without one is used as it is.
    const std::optional<QString> chosen = m_ui.getSaveFileName(parent, request());
    if (!chosen || chosen->isEmpty())
        return false;
    FileName = fullPath(*chosen);
    return true;
}

QString userDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

bool CommonDialog::ShowPrinter(QWidget* parent, QPrinter& printer)
{
    return m_ui.choosePrinter(parent, printer);
}

}  // namespace app
