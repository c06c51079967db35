#pragma once

#include "user_interface.h"

#include <QString>

class QPrinter;
class QWidget;

namespace app {

// The window's one common-dialog control, cdbOpenSave. The filter and the last
// name chosen stay between uses: each dialog opens on the name chosen last, in
// either command.
class CommonDialog {
public:
    explicit CommonDialog(UserInterface& ui) : m_ui(ui) {}

    QString Filter;    // in Qt's form, handed to the dialogs as it is: "File parametri (*.tsl)"
    QString FileName;  // last chosen name, a full path
    // Where a dialog opens while no name has been chosen; empty for the current folder.
    QString InitDir;

    // Each returns false when the user cancelled.
    bool ShowOpen(QWidget* parent);
    bool ShowSave(QWidget* parent);
    bool ShowPrinter(QWidget* parent, QPrinter& printer);

private:
    UserInterface::FileRequest request() const;

    UserInterface& m_ui;
};

// The user's documents folder, or the home folder when there is none: where the
// file dialogs of a copy installed for every user open, not in the program's
// folder, which this user cannot write.
QString userDocumentsFolder();

}  // namespace app
