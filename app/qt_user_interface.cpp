#include "user_interface.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include <cstdlib>

namespace app {

namespace {

// Texts are shown as they are: a file name or a typed value that looks like
// markup must not turn the message into formatted text.
void plain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
}

}  // namespace

void QtUserInterface::showMessage(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, displayText(text), QMessageBox::Ok, parent);
    plain(box);
    box.exec();
}

bool QtUserInterface::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, displayText(text), QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    plain(box);
    return box.exec() == QMessageBox::Yes;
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
