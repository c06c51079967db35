#pragma once

#include <QAccessible>
#include <QComboBox>
#include <QString>

#include <optional>

namespace app {

// What screen readers are told of the program's text boxes and of its page combo
// boxes, for the whole program. Run once, after the application object exists and
// before the first control is made; running it again does nothing.
//
// Every QLineEdit (the window's fields, the edit parts of the combo boxes, the name
// box of the file dialogs) and every spin box (the print dialog's copies and pages)
// answers as Qt answers, but for the words and sentences of its text: Qt 6.4 looks
// for the end of the word at the end of the text, where the cursor sits after
// typing, for ever, and the program freezes while a screen reader asks.
void installAccessibleControls();

// The factory that installAccessibleControls() installs: an interface of ours for
// `object`, asked for as an object of class `className`, or none.
QAccessibleInterface* accessibleControl(const QString& className, QObject* object);

// A word, the gap between two words, or a sentence, and where it lies in its text.
struct TextItem {
    QString text;
    int start = -1;
    int end = -1;
};

// The item of `text` at `offset` (0 to the text's length) where Qt 6.4 would look
// for it for ever; nothing where Qt finds it.
std::optional<TextItem> itemQtCannotFind(const QString& text, int offset, QAccessible::TextBoundaryType boundary);

// A combo box that screen readers know by its accessible name, on every system. On
// Linux Qt names an editable combo box by its current text, so the box of the rows
// was heard as "6".
class LabelledComboBox final : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;
};

}  // namespace app
