#include "common_dialog.h"

#include "user_interface.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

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
    const std::optional<QString> chosen =
        m_ui.getOpenFileName(parent, {qtNameFilter(Filter, FilterIndex), FileName});
    if (!chosen || chosen->isEmpty())
        return false;  // FileName keeps the last name chosen
    FileName = fullPath(*chosen);
    return true;
}

bool CommonDialog::ShowSave(QWidget* parent)
{
    // No default extension: a name typed without one is used as it is.
    const std::optional<QString> chosen =
        m_ui.getSaveFileName(parent, {qtNameFilter(Filter, FilterIndex), FileName});
    if (!chosen || chosen->isEmpty())
        return false;
    FileName = fullPath(*chosen);
    return true;
}

QString CommonDialog::qtNameFilter(const QString& filter, int filterIndex)
{
    // "description|pattern|description|pattern|": the closing separator is optional,
    // a pattern may list several masks split by ";".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // Qt reads the masks from the parentheses that end the description, so a
        // description that already shows them ("File parametri (*.tsl)") is enough.
        static const QRegularExpression showsMasks(QStringLiteral("\\([^()]*\\)$"));
        if (showsMasks.match(description).hasMatch())
            filters << description;
        else if (description.isEmpty())
            filters << patterns;
        else
            filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    // The Qt dialogs select the first filter they are given: the chosen one goes first.
    // FilterIndex counts from 1; any other value selects the first.
    const qsizetype selected = filterIndex - 1;
    if (selected > 0 && selected < filters.size())
        filters.move(selected, 0);
    return filters.join(QStringLiteral(";;"));
}

}  // namespace app
