#include "main_window.h"

#include "user_interface.h"

#include <QPrinter>

namespace app {

bool CommonDialog::ShowPrinter(QWidget* parent, QPrinter& printer)
{
    return m_ui.choosePrinter(parent, printer);
}

void MainWindow::cmdStampa_Click() {}

}  // namespace app
