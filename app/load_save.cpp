#include "main_window.h"

namespace app {

void MainWindow::cmdSalva_Click() {}

void MainWindow::SalvaDatiSuFile() {}

void MainWindow::cmdCarica_Click() {}

}  // namespace app
