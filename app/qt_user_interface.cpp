#include "user_interface.h"

#include "message_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <cstdlib>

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

std::optional<QString> QtUserInterface::getOpenFileName(QWidget* parent, const FileRequest& request)
{
    const QString name = QFileDialog::getOpenFileName(parent, QString(), request.fileName, request.nameFilter);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QtUserInterface::getSaveFileName(QWidget* parent, const FileRequest& request)
{
    const QString name = QFileDialog::getSaveFileName(parent, QString(), request.fileName, request.nameFilter,
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool QtUserInterface::choosePrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtUserInterface::quit()
{
    // Ends at once: no further events reach the window, nothing is saved.
    std::exit(0);
}

}  // namespace app
