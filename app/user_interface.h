#pragma once

#include <QString>

#include <memory>
#include <optional>

class QFileDialog;
class QPrinter;
class QWidget;

namespace app {

// The window breaks lines with a lone CR; Qt's labels break on LF.
inline QString displayText(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Everything that waits for a person, or ends the program. The program uses
// QtUserInterface; the tests script their own, so no test opens a modal window.
// Texts come as the window builds them: a single CR (code 13) breaks a line.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Modal message box with an OK button and no icon.
    virtual void showMessage(QWidget* parent, const QString& title, const QString& text) = 0;
    // Modal question with Yes and No, Yes the default button, no icon. True for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;

    struct FileRequest {
        QString nameFilter;  // Qt form, e.g. "File parametri (*.tsl)"; ";;" between two
        QString fileName;    // preselected name, empty for none
        QString folder;      // where a dialog without a name opens; empty for the current folder
    };
    // The chosen file as a full path, or nothing when the user cancelled.
    virtual std::optional<QString> getOpenFileName(QWidget* parent, const FileRequest& request) = 0;
    // No suffix is added and no overwrite question asked: the caller asks its own.
    virtual std::optional<QString> getSaveFileName(QWidget* parent, const FileRequest& request) = 0;

    // The system's print dialog on `printer`. False when the user cancelled.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;

    // Ends the program at once.
    virtual void quit() = 0;
};

// Qt's file dialog, which keeps settings of its own as it goes: gone, it leaves them
// as they were before (see qt_user_interface.cpp).
struct FileDialogDeleter {
    int settingsThere = 0;  // on Windows: of the registry keys Qt's dialog keeps, those there before it
    void operator()(QFileDialog* dialog) const;
};
using FileDialog = std::unique_ptr<QFileDialog, FileDialogDeleter>;

// The dialog QtUserInterface shows for `request`, made but not yet shown: a save
// dialog (`save`) or an open dialog.
FileDialog makeFileDialog(QWidget* parent, const UserInterface::FileRequest& request, bool save);

// The program's own message box (MessageDialog) and the dialogs of Qt.
class QtUserInterface final : public UserInterface {
public:
    void showMessage(QWidget* parent, const QString& title, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> getOpenFileName(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> getSaveFileName(QWidget* parent, const FileRequest& request) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    void quit() override;
};

}  // namespace app
