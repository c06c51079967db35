#include "main_window.h"

#include "user_interface.h"
#include "window_texts.h"

#include <QLineEdit>

namespace app {

void MainWindow::txtCampo_KeyPress(std::int16_t Index, std::int16_t& KeyAscii)
{
    // Only the postcode (5), the landline (7) and the mobile (8) are guarded.
    if (Index != 5 && Index != 7 && Index != 8)
        return;
    // Control codes pass: backspace, enter, and Ctrl+C, Ctrl+X, Ctrl+V. A paste
    // therefore reaches the field unfiltered, and so does text set by the program.
    if (KeyAscii <= 31)
        return;

    const QChar c{char16_t(KeyAscii)};
    const bool plus = c == QLatin1Char('+');
    if ((Index == 5 && plus) || !QLatin1String(texts::kAcceptedPhoneKeys).contains(c)) {
        KeyAscii = 0;
        return;
    }
    // "+" only into an empty field: the whole text counts, not the caret or the
    // selection, so a "+" typed over a selected "123" is swallowed too.
    if (plus && !txtCampo[Index]->text().isEmpty()) {
        KeyAscii = 0;
        return;
    }
}

void MainWindow::txta4_Click()
{
    m_ui.showMessage(this, texts::programTitle(), QString::fromUtf8(texts::kA4Fixed));
}

}  // namespace app
