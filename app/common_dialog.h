#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace app {

class UserInterface;

// The window's one common-dialog control, cdbOpenSave. The filter and the last
// name chosen stay between uses: each dialog opens on the name chosen last, in
// either command.
class CommonDialog {
public:
    explicit CommonDialog(UserInterface& ui) : m_ui(ui) {}

    QString Filter;    // in Qt's form, handed to the dialogs as it is: "File parametri (*.tsl)"
    QString FileName;  // last chosen name, a full path

    // Each returns false when the user cancelled.
    bool ShowOpen(QWidget* parent);
    bool ShowSave(QWidget* parent);
    bool ShowPrinter(QWidget* parent, QPrinter& printer);

private:
    UserInterface& m_ui;
};

}  // namespace app
