#include "main_window.h"

namespace app {

void MainWindow::cmdHelp_Click() {}

void MainWindow::cmdEsci_Click() {}

}  // namespace app
