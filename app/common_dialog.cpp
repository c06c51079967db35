#include "common_dialog.h"

#include "user_interface.h"

#include <QDir>
#include <QFileInfo>

namespace app {

namespace {

// The name the dialog hands back, kept as a full path in the system's own form.
QString fullPath(const QString& chosen)
{
    return QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
}

}  // namespace

bool CommonDialog::ShowOpen(QWidget* parent)
{
    const std::optional<QString> chosen = m_ui.getOpenFileName(parent, {Filter, FileName});
    if (!chosen || chosen->isEmpty())
        return false;  // FileName keeps the last name chosen
    FileName = fullPath(*chosen);
    return true;
}

bool CommonDialog::ShowSave(QWidget* parent)
{
    // No default extension: a name typed without one is used as it is.
    const std::optional<QString> chosen = m_ui.getSaveFileName(parent, {Filter, FileName});
    if (!chosen || chosen->isEmpty())
        return false;
    FileName = fullPath(*chosen);
    return true;
}

}  // namespace app
