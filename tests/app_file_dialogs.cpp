// The file dialogs the program really shows (Qt's own, on this platform), made as
// the program makes them and driven with keys, without waiting on them.

#include "user_interface.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// Both sides of a folder comparison pass through here, since a temporary folder reached through a
// symbolic link can be spelled in two ways. A path that does not exist comes back empty, so give
// it only what is already on disk.
QString same(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

QLineEdit* nameBox(QFileDialog& dialog)
{
    // The box is found by the object name Qt gives it inside its own dialog; a dialog drawn by the
    // platform would have no such child. The check is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    auto* box = dialog.findChild<QLineEdit*>(u"fileNameEdit"_s);
    EXPECT_NE(box, nullptr);
    return box;
}

TEST(FileDialogs, ANameTypedIntoTheFirstSaveDialogGoesToTheFolderItOpensIn)
{
    // A copy installed for every user opens in the user's documents: "mio.tsl" and
    // Return is a file there, not beside the program.
    QTemporaryDir documents;
    ASSERT_TRUE(documents.isValid());
    // The braces hold the name filters, the last name chosen (none here) and the folder to open
    // when there is no such name; the final true makes it a save dialog, false one for loading.
    const app::FileDialog dialog =
        app::makeFileDialog(nullptr, {u"File parametri (*.tsl)"_s, {}, documents.path()}, true);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(same(dialog->directory().absolutePath()), same(documents.path()));

    // The spy has to be listening before Return is pressed, because the dialog emits the signal
    // while it handles that key.
    QSignalSpy chosen(dialog.get(), &QFileDialog::fileSelected);
    QTest::keyClicks(nameBox(*dialog), u"mio.tsl"_s);
    QTest::keyClick(nameBox(*dialog), Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The folders are compared, not the whole paths: choosing a name creates no file, and same()
    // would give an empty string for it.
    EXPECT_EQ(same(QFileInfo(chosen[0][0].toString()).absolutePath()), same(documents.path()));
    EXPECT_EQ(QFileInfo(chosen[0][0].toString()).fileName(), u"mio.tsl"_s) << "no extension added or taken";
}

TEST(FileDialogs, TheLastNameChosenOpensItsFolderWithTheNameInIt)
{
    QTemporaryDir documents;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(documents.isValid() && elsewhere.isValid());
    // Only the name matters, so the file is never created. Its folder must win over the documents
    // folder passed beside it.
    const QString last = elsewhere.filePath(u"prova.tsl"_s);
    const app::FileDialog dialog =
        app::makeFileDialog(nullptr, {u"File parametri (*.tsl)"_s, last, documents.path()}, true);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(same(dialog->directory().absolutePath()), same(elsewhere.path()));
    EXPECT_EQ(nameBox(*dialog)->text(), u"prova.tsl"_s);
}

TEST(FileDialogs, CaricaListsAFileSavedWithoutTheExtensionUnderEveryFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"prova", "biglietti.tsl"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const app::FileDialog dialog =
        app::makeFileDialog(nullptr, {u"File parametri (*.tsl);;Tutti i file (*)"_s, {}, folder.path()}, false);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{u"File parametri (*.tsl)"_s, u"Tutti i file (*)"_s}));
    EXPECT_EQ(dialog->selectedNameFilter(), u"File parametri (*.tsl)"_s) << "the program's files first";
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));

    // The names the dialog's list shows, once the folder is read.
    auto* list = dialog->findChild<QAbstractItemView*>(u"listView"_s);
    ASSERT_NE(list, nullptr);
    // Reads the rows afresh at each call, as the model goes on changing while the folder is read.
    // Sorting keeps the result independent of the view's own order.
    const auto listed = [&] {
        QStringList names;
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            names << list->model()->index(row, 0, root).data().toString();
        names.sort();
        return names;
    };
    // The file system model fills in the background, so the list is polled while events run.
    // "prova" has no extension and fails *.tsl, which leaves one name.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed() == QStringList{u"biglietti.tsl"_s}; }))
        << listed().join(u", "_s).toStdString();
    dialog->selectNameFilter(u"Tutti i file (*)"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return listed() == (QStringList{u"biglietti.tsl"_s, u"prova"_s});
    })) << listed().join(u", "_s).toStdString();
}

}  // namespace
