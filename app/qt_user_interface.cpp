#include "user_interface.h"

#include "access_keys.h"
#include "message_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>

#include <cstdlib>

#if defined(Q_OS_WIN)
#include "dialog_settings_windows.h"
#endif

namespace app {

void QtUserInterface::showMessage(QWidget* parent, const QString& title, const QString& text)
{
    MessageDialog box(parent, title, text, MessageDialog::Buttons::Ok);
    box.exec();
}

bool QtUserInterface::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    MessageDialog box(parent, title, text, MessageDialog::Buttons::YesNo);
    return box.exec() == QDialog::Accepted;
}

namespace {

// Qt's file dialog keeps settings of its own (the last folder, the history, how it
// shows files, Qt's version) where every Qt program of the user keeps them, in
// QtProject.conf of the user's configuration folder: written when a dialog goes,
// read when one is made. The program writes nothing but the files its user
// chooses, and what its dialogs keep between uses it keeps itself (CommonDialog).
// So that file is looked for where there can be none, below a device, and the
// dialog starts as the program asks. Windows keeps those settings in the registry,
// which no path leads to: there they are put back as they were once a dialog has
// gone (FileDialogDeleter).
void keepNoDialogSettings()
{
#if defined(Q_OS_UNIX)
    static const bool redirected = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    (void)redirected;
#endif
}

}  // namespace

void FileDialogDeleter::operator()(QFileDialog* dialog) const
{
#if defined(Q_OS_WIN)
    // Read now, put back once the dialog has written its own.
    const DialogSettingsAsTheyWere settings(settingsThere);
#endif
    delete dialog;
}

FileDialog makeFileDialog(QWidget* parent, const UserInterface::FileRequest& request, bool save)
{
    keepNoDialogSettings();
    FileDialogDeleter deleter;
#if defined(Q_OS_WIN)
    deleter.settingsThere = dialogSettingsKeysThere();  // before the dialog makes them
#endif
    // The name preselected opens its own folder; without one, the folder asked for.
    FileDialog dialog(new QFileDialog(parent, QString(), request.fileName.isEmpty() ? request.folder : request.fileName,
                                      request.nameFilter),
                      deleter);
#if defined(Q_OS_WIN)
    removeDialogSettingsKeysMade(deleter.settingsThere);  // made to read them, read now
#endif
    if (save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);  // the program asks its own question
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    pressAtOnceInside(*dialog);
    return dialog;
}

namespace {

std::optional<QString> chosenIn(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> QtUserInterface::getOpenFileName(QWidget* parent, const FileRequest& request)
{
    return chosenIn(*makeFileDialog(parent, request, false));
}

std::optional<QString> QtUserInterface::getSaveFileName(QWidget* parent, const FileRequest& request)
{
    return chosenIn(*makeFileDialog(parent, request, true));
}

bool QtUserInterface::choosePrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    pressAtOnceInside(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void QtUserInterface::quit()
{
    // Ends at once: no further events reach the window, nothing is saved.
    std::exit(0);
}

}  // namespace app
