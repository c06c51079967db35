#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QString;
class QWidget;

namespace app {

// The program's message box: a plain-text message without an icon and either OK or Yes and No.
// Every line keeps its own row: the box grows as wide as its longest line and wraps only a line
// that would not fit on the screen. A message box of Qt wraps every line wider than about 500
// pixels, which broke the sixteen lines of the help into some twenty-four.
class MessageDialog final : public QDialog {
public:
    enum class Buttons { Ok, YesNo };

    // Texts come as the window builds them: a single CR breaks a line. With Yes and No, Yes is
    // the default button and Escape or the close box mean No; exec() is Accepted for Yes (or OK).
    MessageDialog(QWidget* parent, const QString& title, const QString& text, Buttons buttons);

    QLabel* label() const { return m_label; }
    QDialogButtonBox* buttons() const { return m_buttons; }

private:
    QLabel* m_label;
    QDialogButtonBox* m_buttons;
};

}  // namespace app
