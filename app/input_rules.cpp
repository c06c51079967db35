#include "main_window.h"

#include "user_interface.h"
#include "window_texts.h"

#include <QInputMethodEvent>
#include <QLineEdit>

namespace app {

bool keyAccepted(int index, char32_t c, const QString& text)
{
    // Only the postcode (5), the landline (7) and the mobile (8) are guarded.
    if (index != 5 && index != 7 && index != 8)
        return true;
    // Control codes pass: backspace, enter, and Ctrl+C, Ctrl+X, Ctrl+V. A paste
    // therefore reaches the field unfiltered, and so does text set by the program.
    if (c <= 31)
        return true;
    const bool plus = c == U'+';
    const bool accepted = c < 0x80 && QLatin1String(texts::kAcceptedPhoneKeys).contains(QLatin1Char(char(c)));
    if ((index == 5 && plus) || !accepted)
        return false;
    // "+" only into an empty field: the whole text counts, not the caret or the
    // selection, so a "+" typed over a selected "123" is swallowed too.
    return !(plus && !text.isEmpty());
}

bool MainWindow::txtCampo_KeyPress(int Index, char32_t c) const
{
    return keyAccepted(Index, c, txtCampo[Index]->text());
}

bool MainWindow::keyPasses(int index, const QString& typed) const
{
    // Only a character key reaches the handler: an arrow, Home, End or Insert comes
    // without text, and Delete (with Shift it cuts, with Ctrl it deletes a word) comes
    // with DEL under X11, which is an editing key as everywhere else.
    const bool pair = typed.size() == 2 && typed.at(0).isHighSurrogate() && typed.at(1).isLowSurrogate();
    if ((typed.size() != 1 && !pair) || typed == QStringView(u"\x7f"))
        return true;
    // The handler sees the whole character, one past the 16 bits included.
    const char32_t c = pair ? QChar::surrogateToUcs4(typed.at(0), typed.at(1)) : char32_t(typed.at(0).unicode());
    return txtCampo_KeyPress(index, c);
}

void MainWindow::filterCommit(int index, QInputMethodEvent& event) const
{
    // A letter composed with a dead key or chosen in an input method arrives as a
    // commit, not as a key: the filter takes it one character at a time, as if typed.
    const QString committed = event.commitString();
    if (committed.isEmpty())
        return;
    QString kept;
    for (const char32_t c : committed.toUcs4()) {
        if (keyAccepted(index, c, txtCampo[index]->text() + kept))
            kept += QString::fromUcs4(&c, 1);
    }
    if (kept != committed)
        event.setCommitString(kept, event.replacementStart(), event.replacementLength());
}

void MainWindow::txta4_Click()
{
    m_ui.showMessage(this, texts::programTitle(), QString::fromUtf8(texts::kA4Fixed));
}

}  // namespace app
