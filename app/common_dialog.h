#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace app {

class UserInterface;

// The window's one common-dialog control, cdbOpenSave. Its settings keep their
// values between uses, so what one command sets is in force for the next dialog.
class CommonDialog {
public:
    explicit CommonDialog(UserInterface& ui) : m_ui(ui) {}

    bool CancelError = false;  // a cancel is reported as a failure
    int Flags = 0;
    QString Filter;            // "description|pattern|..." pairs
    int FilterIndex = 0;
    QString FileName;          // last chosen name, a full path

    // Each returns false when the user cancelled.
    bool ShowOpen(QWidget* parent);
    bool ShowSave(QWidget* parent);
    bool ShowPrinter(QWidget* parent, QPrinter& printer);

    // The filter text in Qt's form: "File parametri (*.tsl)|*.tsl|" gives "File parametri (*.tsl)".
    static QString qtNameFilter(const QString& filter, int filterIndex);

private:
    UserInterface& m_ui;
};

}  // namespace app
