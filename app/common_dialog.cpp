#include "common_dialog.h"

#include "user_interface.h"

namespace app {

bool CommonDialog::ShowOpen(QWidget* parent)
{
    (void)parent;
    return false;
}

bool CommonDialog::ShowSave(QWidget* parent)
{
    (void)parent;
    return false;
}

QString CommonDialog::qtNameFilter(const QString& filter, int filterIndex)
{
    (void)filterIndex;
    return filter;
}

}  // namespace app
