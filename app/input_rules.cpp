#include "main_window.h"

#include "user_interface.h"
#include "window_texts.h"

#include <QLineEdit>

namespace app {

bool keyAccepted(int index, char32_t c, const QString& text)
{
    // Only the postcode, the landline and the mobile are guarded.
    if (index != data::kPostcode && index != data::kLandline && index != data::kMobile)
        return true;
    // Control codes pass: backspace, enter, and Ctrl+C, Ctrl+X, Ctrl+V. A paste
    // therefore reaches the field unfiltered, and so does text set by the program.
    if (c <= 31)
        return true;
    const bool plus = c == U'+';
    const bool accepted = c < 0x80 && QLatin1String(texts::kAcceptedPhoneKeys).contains(QLatin1Char(char(c)));
    if ((index == data::kPostcode && plus) || !accepted)
        return false;
    // "+" only into an empty field: the whole text counts, not the caret or the
    // selection, so a "+" typed over a selected "123" is swallowed too.
    return !(plus && !text.isEmpty());
}

bool MainWindow::txtCampo_KeyPress(int Index, char32_t c, const QString& text) const
{
    return keyAccepted(Index, c, text);
}

void MainWindow::txta4_Click()
{
    m_ui.showMessage(this, texts::programTitle(), QString::fromUtf8(texts::kA4Fixed));
}

}  // namespace app
