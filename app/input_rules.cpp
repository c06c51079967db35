#include "main_window.h"

namespace app {

void MainWindow::txtCampo_KeyPress(std::int16_t Index, std::int16_t& KeyAscii)
{
    (void)Index;
    (void)KeyAscii;
}

void MainWindow::txta4_Click() {}

}  // namespace app
