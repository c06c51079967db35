/*
 * Plays the user of the load and save commands and checks, after each one, the bytes on disk, the
 * data in the window and the messages raised. A test starts a window, queues its replies in m_ui
 * (saveAnswers and openAnswers for the file dialogs, answers for questions), runs the command,
 * then reads what m_ui recorded. The replies must be queued first, because the command goes
 * through its dialogs before it returns. The program's folder, with the default data file, and the
 * user's folder, with the chosen files, are separate, so a listing of either reveals a leftover.
 * The CommonDialog test at the end works on the dialog alone, without a window.
 */
#include "common_dialog.h"
#include "faults_child.h"
#include "main_window.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "test_support.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace {

using test_support::annaBianchi;
using test_support::entries;
using test_support::fileOf;
using test_support::giulia;
using test_support::native;
using test_support::readBytes;
using test_support::writeBytes;

const QString kTitle = QStringLiteral("Tessolario");
// The save dialog gets exactly this filter; the open dialog gets it with a second entry appended.
const QString kFilter = QStringLiteral("File parametri (*.tsl)");

class LoadSave : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without its user folder.
        ASSERT_TRUE(m_user.isValid());
    }

    // Only builds the path. A test that needs the file to exist writes it itself, and one that
    // needs it missing just leaves it so.
    QString userFile(const QString& name) const { return m_user.filePath(name); }

    // Starts on a default data file holding `stored` (nothing: the first start).
    app::MainWindow& start(const std::optional<data::PersonalData>& stored = giulia())
    {
        // With no `stored` data, a file that is already there stays as it is. That is why a second
        // start(std::nullopt) within a test serves as a restart: the new window reads what the
        // previous one left on disk.
        return WindowTest::start(stored);
    }

    // Goes through m_window, so after a restart it reads the new window and not the one an earlier
    // `w` referred to.
    data::PersonalData shown() const { return m_window->currentData(); }

    // Checks the whole list of messages in order, questions included, so an extra message fails as
    // surely as a wrong one.
    void expectMessages(std::initializer_list<QString> texts)
    {
        // The sizes must agree before the loop, which advances `text` once per message and would
        // otherwise run past the end of `texts`. A failure here leaves only this helper; the
        // calling test goes on.
        ASSERT_EQ(m_ui.shown.size(), texts.size());
        auto text = texts.begin();
        for (const auto& message : m_ui.shown) {
            EXPECT_EQ(message.title, kTitle);
            EXPECT_EQ(message.text, *text++);
        }
    }

    // One failure message naming `path`, and nothing else.
    void expectOneFailureNaming(const QString& path)
    {
        ASSERT_EQ(m_ui.shown.size(), 1u);
        EXPECT_EQ(m_ui.shown[0].title, kTitle);
        EXPECT_FALSE(m_ui.shown[0].question);
        EXPECT_TRUE(m_ui.shown[0].text.contains(native(path))) << m_ui.shown[0].text.toStdString();
        // Both confirmations, for a save and for a load, contain these words, so one check rules
        // out either.
        EXPECT_FALSE(m_ui.shown[0].text.contains(QStringLiteral("è stato"))) << "no confirmation";
    }

    // The three texts below are compared whole with the window's own, so a change of wording there
    // has to be made here too. Each names the path in its native form.
    static QString saved(const QString& path)
    {
        return QStringLiteral("Il file ") + native(path) + QStringLiteral(" è stato salvato!");
    }
    static QString loaded(const QString& path)
    {
        return QStringLiteral("Il file ") + native(path) + QStringLiteral(" è stato caricato!");
    }
    static QString overwrite(const QString& path)
    {
        // The breaks are lone CRs, two on each side of the path; a line feed in the window's text
        // would not match.
        return QStringLiteral("Il file:\r\r") + native(path) + QStringLiteral("\r\resiste già: sovrascrivo?");
    }

    // Removed with its content when the fixture goes, so each test begins with an empty user
    // folder.
    QTemporaryDir m_user;
};

TEST_F(LoadSave, SaveThenCancelStillStoresTheWindowAndNothingElse)
{
    app::MainWindow& w = start(std::nullopt);
    w.showData(annaBianchi());
    m_ui.saveAnswers = {std::nullopt};

    // Presses the button by its object name, where the tests below call the command directly; this
    // also covers the link from the button to the command.
    click(QStringLiteral("cmdSalva"));

    // The default data file is written before the dialog opens, so a cancel there no longer holds
    // it back.
    EXPECT_EQ(readBytes(dataFile()), fileOf(annaBianchi()));
    EXPECT_EQ(entries(m_program.path()), QStringList{QStringLiteral("Tessola.ini")});
    EXPECT_TRUE(entries(m_user.path()).isEmpty());
    EXPECT_TRUE(m_ui.shown.empty());
    ASSERT_EQ(m_ui.saveRequests.size(), 1u);
    EXPECT_EQ(m_ui.saveRequests[0].nameFilter, kFilter);
    EXPECT_TRUE(m_ui.saveRequests[0].fileName.isEmpty()) << "the first dialog opens with no name";
}

TEST_F(LoadSave, SaveUnderANewNameCopiesThirteenLinesUnderExactlyThatName)
{
    app::MainWindow& w = start();
    w.showData(annaBianchi());
    QDir::setCurrent(m_user.path());  // the command makes the program's folder current again
    // The name has no extension although the filter says *.tsl, so an extension added on the way
    // would show in the folder's listing.
    const QString target = userFile(QStringLiteral("biglietti"));
    m_ui.saveAnswers = {target};

    w.cmdSalva_Click();

    EXPECT_EQ(entries(m_user.path()), QStringList{QStringLiteral("biglietti")}) << "no extension added, no leftovers";
    EXPECT_EQ(readBytes(target), fileOf(annaBianchi()));
    EXPECT_EQ(readBytes(target).count("\r\n"), 13);
    EXPECT_EQ(readBytes(dataFile()), fileOf(annaBianchi()));
    EXPECT_EQ(entries(m_program.path()), QStringList{QStringLiteral("Tessola.ini")});
    EXPECT_EQ(shown(), annaBianchi());
    EXPECT_EQ(w.Linea()[2], QStringLiteral("Bianchi Ferrero")) << "read back from the chosen file";
    expectMessages({saved(target)});
    // Compared as QFileInfo and not as text: two spellings of one folder, such as a temporary path
    // that runs through a symbolic link, still count as equal.
    EXPECT_EQ(QFileInfo(QDir::currentPath()), QFileInfo(m_program.path()));
}

TEST_F(LoadSave, ALineBreakPastedIntoAFieldNeverShiftsTheSavedData)
{
    // Pasted into the title with the keys, a two-line text keeps its first line: the
    // file keeps thirteen lines, and the save's read-back and the next start show the
    // window as it was.
    app::MainWindow& w = start();
    w.showData(annaBianchi());
    auto* title = field(0);
    w.show();
    title->setFocus();
    title->clear();
    QApplication::clipboard()->setText(QStringLiteral("L1\r\nL2\n"));
    QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
    data::PersonalData expected = annaBianchi();
    expected.campi[0] = QStringLiteral("L1");
    // Must hold before the save means anything. Had the title kept "L1\r\nL2", the file would get
    // fourteen lines and every value after the title would be read one place too late.
    ASSERT_EQ(shown(), expected);

    const QString target = userFile(QStringLiteral("incollato.tsl"));
    m_ui.saveAnswers = {target};
    w.cmdSalva_Click();
    EXPECT_EQ(readBytes(dataFile()), fileOf(expected));
    EXPECT_EQ(readBytes(target), fileOf(expected));
    EXPECT_EQ(shown(), expected);
    // No data is passed, so this window can only show what the save left in the default data file.
    start(std::nullopt);
    EXPECT_EQ(shown(), expected);
}

TEST_F(LoadSave, SaveOverAnExistingFileAsksAndNoShowsTheDialogAgain)
{
    // The three blocks share the user's folder and depend on their order: each No leaves `target`
    // old for the next block, and the last listing counts the altro.tsl that the second block
    // saved.
    const QByteArray old = "vecchio contenuto\r\n";
    const QString target = userFile(QStringLiteral("amici.tsl"));
    const QString other = userFile(QStringLiteral("altro.tsl"));

    // No, then Cancel: only the default data file has been written.
    {
        app::MainWindow& w = start();
        ASSERT_TRUE(writeBytes(target, old));
        w.showData(annaBianchi());
        // Two replies for one command: the No sends the user back to the dialog, which takes the
        // second reply, here a cancel.
        m_ui.saveAnswers = {target, std::nullopt};
        m_ui.answers = {false};
        w.cmdSalva_Click();

        ASSERT_EQ(m_ui.shown.size(), 1u);
        EXPECT_TRUE(m_ui.shown[0].question);
        EXPECT_EQ(m_ui.shown[0].title, kTitle);
        EXPECT_EQ(m_ui.shown[0].text, overwrite(target));
        ASSERT_EQ(m_ui.saveRequests.size(), 2u);
        EXPECT_EQ(m_ui.saveRequests[1].fileName, native(target)) << "the dialog again, with the same name";
        EXPECT_EQ(m_ui.saveRequests[1].nameFilter, kFilter);
        EXPECT_EQ(readBytes(target), old);
        EXPECT_EQ(readBytes(dataFile()), fileOf(annaBianchi()));
    }

    // No, then another name that does not exist yet.
    {
        // Drops the queued replies and the recorded messages of the block before. The assignment
        // is made in place, so m_ui remains the same object for whoever refers to it.
        m_ui = ScriptedUserInterface();
        app::MainWindow& w = start();
        w.showData(annaBianchi());
        m_ui.saveAnswers = {target, other};
        m_ui.answers = {false};
        w.cmdSalva_Click();

        EXPECT_EQ(readBytes(target), old);
        EXPECT_EQ(readBytes(other), fileOf(annaBianchi()));
        // One question, for `target`, and one confirmation, for `other`: a name that does not
        // exist yet is saved without asking.
        ASSERT_EQ(m_ui.shown.size(), 2u);
        EXPECT_EQ(m_ui.shown[1].text, saved(other));
    }

    // Yes overwrites.
    {
        m_ui = ScriptedUserInterface();
        app::MainWindow& w = start();
        w.showData(annaBianchi());
        m_ui.saveAnswers = {target};
        m_ui.answers = {true};
        w.cmdSalva_Click();

        EXPECT_EQ(readBytes(target), fileOf(annaBianchi()));
        // The question comes first and the confirmation second; the Yes opens no further dialog.
        ASSERT_EQ(m_ui.shown.size(), 2u);
        EXPECT_TRUE(m_ui.shown[0].question);
        EXPECT_EQ(m_ui.shown[1].text, saved(target));
        EXPECT_EQ(entries(m_user.path()), (QStringList{QStringLiteral("altro.tsl"), QStringLiteral("amici.tsl")}));
    }
}

TEST_F(LoadSave, LoadedFileBecomesTheDefaultAndIsShownAgainAtTheNextStart)
{
    app::MainWindow& w = start();
    const QString file = userFile(QStringLiteral("mario.tsl"));
    w.showData(annaBianchi());
    m_ui.saveAnswers = {file};
    w.cmdSalva_Click();
    w.showData(giulia());
    // Window and default data file both go back to Giulia's data. Otherwise Anna's would already
    // be in both places and the load would prove nothing.
    ASSERT_TRUE(writeBytes(dataFile(), fileOf(giulia())));
    // Removes the confirmation of the save above, so that only the load's messages are counted.
    m_ui.shown.clear();

    QDir::setCurrent(m_user.path());
    m_ui.openAnswers = {file};
    w.cmdCarica_Click();

    EXPECT_EQ(readBytes(dataFile()), readBytes(file));
    EXPECT_EQ(shown(), annaBianchi());
    expectMessages({loaded(file)});
    EXPECT_EQ(QFileInfo(QDir::currentPath()), QFileInfo(m_program.path()));
    EXPECT_EQ(entries(m_program.path()), QStringList{QStringLiteral("Tessola.ini")});

    start(std::nullopt);
    EXPECT_EQ(shown(), annaBianchi());
}

TEST_F(LoadSave, AFileThatIsPlainlyNoDataFileIsLoadedOnlyWhenTheUserSaysSo)
{
    // A PDF chosen by mistake: its bytes hold NULs, which no data file has.
    const QString pdf = userFile(QStringLiteral("biglietti.pdf"));
    // The length is given because a QByteArray built from the bare literal would end at its first
    // NUL, at offset 44. The 47 bytes taken include both NULs.
    ASSERT_TRUE(
        writeBytes(pdf, QByteArray("%PDF-1.4\n%\xe2\xe3\n1 0 obj\n<< /Length 4 >>\nstream\n\0\0\x01\x02\r\n", 47)));
    const QString question = QStringLiteral("Il file:\r\r") + native(pdf) +
                             QStringLiteral("\r\rnon sembra un file di dati personali: contiene caratteri che un "
                                            "testo non ha.\rCaricandolo, prenderebbe il posto dei dati attuali."
                                            "\r\rCaricarlo comunque?");
    app::MainWindow& w = start();
    // Read from the disk and not built from Giulia's data, so that "No changes nothing" is checked
    // byte for byte.
    const QByteArray before = readBytes(dataFile());

    m_ui.openAnswers = {pdf};
    m_ui.answers = {false};
    w.cmdCarica_Click();
    expectMessages({question});
    EXPECT_TRUE(m_ui.shown[0].question);
    EXPECT_EQ(readBytes(dataFile()), before) << "No changes nothing";
    EXPECT_EQ(shown(), giulia());

    // The same choice again with the other answer: the No before it must not have changed what the
    // question says.
    m_ui.shown.clear();
    m_ui.openAnswers = {pdf};
    m_ui.answers = {true};
    w.cmdCarica_Click();
    expectMessages({question, loaded(pdf)});
    EXPECT_NE(readBytes(dataFile()), before);
    // A lone LF does not end a line and these bytes hold no CR, so the whole file is one line. Its
    // first 20 characters are 8, an LF, 3, an LF and 7, which end just after "obj".
    EXPECT_EQ(shown().campi[0], QStringLiteral("%PDF-1.4\n%âã\n1 0 obj"));  // cut to the title's 20
}

TEST_F(LoadSave, LoadCopiesEveryLineAndEndsEachWithCrLf)
{
    struct Case {
        const char* fixture;
        QByteArray copy;  // what the default data file receives
        int field;        // one field the window shows from the file
        QString value;
        QString colonne;
    };
    // The lines of this fixture already end in CR LF, so the expected copy is the file's own
    // bytes. In the other case the copy differs from its source: each lone CR becomes CR LF, the
    // LF inside "nota\nsu una riga" stays, and the final "2" gains a terminator.
    QByteArray thirty = readBytes(test_support::fixture(QStringLiteral("ls_thirty_lines.tsl")));
    const Case cases[] = {
        {"ls_thirty_lines.tsl", thirty, 2, QStringLiteral("Bianchi"), QStringLiteral("1")},
        // Lines ended by a CR alone, a lone LF inside a line, the last line without terminator.
        {"ls_loose_endings.tsl",
         "Ing.\r\nLuca\r\nVerdi\r\nDirettore\r\nPiazza Duomo 1\r\n50100\r\nFirenze\r\n055 0100\r\n\r\n"
         "luca@example.com\r\nwww.example.com\r\nnota\nsu una riga\r\n2\r\n",
         1, QStringLiteral("Luca"), QStringLiteral("2")},
    };
    // Guards the fixture itself. The window needs only thirteen lines, so it takes a longer file
    // to show that the copy does not stop there.
    ASSERT_EQ(thirty.count("\r\n"), 30);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        m_ui = ScriptedUserInterface();
        app::MainWindow& w = start();
        const QString file = test_support::fixture(QLatin1String(c.fixture));
        const QByteArray before = readBytes(file);
        m_ui.openAnswers = {file};

        w.cmdCarica_Click();

        EXPECT_EQ(readBytes(dataFile()), c.copy);
        EXPECT_EQ(readBytes(file), before) << "the source is only read";
        EXPECT_EQ(shown().campi[size_t(c.field)], c.value);
        EXPECT_EQ(shown().colonne, c.colonne) << "the thirteenth line, read whole";
        // The message carries the full path, as the dialog returns it, while the fixture's path
        // may be relative.
        expectMessages({loaded(QFileInfo(file).absoluteFilePath())});
    }
}

TEST_F(LoadSave, ChoosingTheDefaultDataFileUnderAnotherNameChangesNothing)
{
    // The folder has to exist for "sub/.." to resolve; it also explains the second entry in the
    // listing at the end of the loop.
    QDir(m_program.path()).mkdir(QStringLiteral("sub"));
    const QString symlink = userFile(QStringLiteral("collegamento.tsl"));
    const QString hardlink = userFile(QStringLiteral("stesso.tsl"));
    // Five names for one file: three spellings of its path, a symbolic link and a hard link.
    // Comparing the paths as text would recognise only the first.
    const QString forms[] = {
        dataFile(),
        m_program.path() + QStringLiteral("/sub/../Tessola.ini"),
        m_program.path() + QStringLiteral("//./Tessola.ini"),
        symlink,
        hardlink,
    };

    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        m_ui = ScriptedUserInterface();
        app::MainWindow& w = start();
        // The links are made anew on each turn, after start: a save puts a new file in place of
        // the default one, and an old hard link would still lead to the previous file. They are
        // removed first because a link cannot be created over an existing name.
        QFile::remove(symlink);
        QFile::remove(hardlink);
        ASSERT_TRUE(QFile::link(dataFile(), symlink));
        std::filesystem::create_hard_link(dataFile().toStdString(), hardlink.toStdString());

        // Load: the file keeps its content, the window is not read back, nothing is shown.
        w.showData(annaBianchi());
        // The window holds Anna's data and the file Giulia's, so a read-back would show at once as
        // Giulia in the window.
        m_ui.openAnswers = {form};
        w.cmdCarica_Click();
        EXPECT_EQ(readBytes(dataFile()), fileOf(giulia()));
        EXPECT_EQ(shown(), annaBianchi());
        EXPECT_TRUE(m_ui.shown.empty());

        // A save rewrites the default data file before its dialog, into a new file
        // that a hard link made earlier no longer shares.
        if (form == hardlink)
            continue;

        // Save: the default data file holds the window, which is not read back; the
        // overwrite question is the only thing shown.
        w.showData(annaBianchi());
        m_ui.saveAnswers = {form};
        // Even a Yes is followed by no confirmation, because source and target are the same file
        // and there is nothing to copy.
        m_ui.answers = {true};
        w.cmdSalva_Click();
        EXPECT_EQ(readBytes(dataFile()), fileOf(annaBianchi()));
        EXPECT_EQ(shown(), annaBianchi());
        ASSERT_EQ(m_ui.shown.size(), 1u);
        EXPECT_TRUE(m_ui.shown[0].question);
        EXPECT_EQ(entries(m_program.path()), (QStringList{QStringLiteral("Tessola.ini"), QStringLiteral("sub")}));
    }
}

TEST_F(LoadSave, FailedLoadIsReportedAndLeavesTheDefaultDataFile)
{
    const QString missing = userFile(QStringLiteral("manca.tsl"));
    const QString folder = userFile(QStringLiteral("cartella.tsl"));
    ASSERT_TRUE(QDir(m_user.path()).mkdir(QStringLiteral("cartella.tsl")));

    // A folder passes for an existing name yet cannot be read as a file, so it tests a different
    // failure from the missing one.
    for (const QString& chosen : {missing, folder}) {
        SCOPED_TRACE(chosen.toStdString());
        m_ui = ScriptedUserInterface();
        app::MainWindow& w = start();
        w.showData(annaBianchi());
        m_ui.openAnswers = {chosen};

        w.cmdCarica_Click();

        expectOneFailureNaming(chosen);
        // File and window hold different data here, so neither can have been refreshed from the
        // other unnoticed.
        EXPECT_EQ(readBytes(dataFile()), fileOf(giulia()));
        EXPECT_EQ(entries(m_program.path()), QStringList{QStringLiteral("Tessola.ini")}) << "no copy left behind";
        EXPECT_EQ(shown(), annaBianchi());
    }
}

// A data file given to the program (a double click on it) is loaded as Carica loads
// the file of its dialog; the user is asked first only where data of theirs would
// go: the default data file holds other data.
TEST_F(LoadSave, AGivenFileIsLoadedAsCaricaLoadsItAskingOnlyWhenOtherDataWouldGo)
{
    // Anna's data in other bytes: lines ended by a lone CR, and a fourteenth line.
    const QByteArray annaOtherwise = fileOf(annaBianchi()).replace("\r\n", "\r") + "una riga in pi\xf9\r";
    // `stored` is what the default data file holds beforehand, and `answer` is queued only where a
    // question is expected, so a question in the wrong case shows up as one message too many.
    struct Case {
        const char* what;
        std::optional<data::PersonalData> stored;  // nothing: the first start
        std::optional<bool> answer;                // nothing: no question
        bool loaded;
    };
    // Whether the user is asked depends on the data and not on the bytes: in the second case the
    // bytes differ but the fields are equal, so nothing of the user's would be lost and no
    // question comes.
    const Case cases[] = {
        {"first start, no data file", std::nullopt, std::nullopt, true},
        {"the same data in other bytes", annaBianchi(), std::nullopt, true},
        {"other data, Yes", giulia(), true, true},
        {"other data, No", giulia(), false, false},
    };
    const QString given = userFile(QStringLiteral("anna.tsl"));
    ASSERT_TRUE(writeBytes(given, annaOtherwise));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui = ScriptedUserInterface();
        // start leaves an existing file alone when it gets no data, so the file must go first for
        // a first start to be one, wherever it stands in the table.
        QFile::remove(dataFile());
        app::MainWindow& w = start(c.stored);
        const QByteArray before = readBytes(dataFile());
        if (c.answer)
            m_ui.answers = {*c.answer};

        w.loadGivenFile(given);

        std::vector<QString> said;
        if (c.answer)
            said.push_back(QStringLiteral("Caricare i dati di ") + native(given) +
                           QStringLiteral(" al posto di quelli attuali?"));
        if (c.loaded)
            said.push_back(loaded(given));
        // Must match before the loop, which uses one index for both lists.
        ASSERT_EQ(m_ui.shown.size(), said.size());
        for (std::size_t i = 0; i < said.size(); ++i) {
            EXPECT_EQ(m_ui.shown[i].title, kTitle);
            EXPECT_EQ(m_ui.shown[i].text, said[i]);
            EXPECT_EQ(m_ui.shown[i].question, c.answer && i == 0);
        }
        // The queued answer has been used up, so the question really took it.
        EXPECT_TRUE(m_ui.answers.empty());
        // Each lone CR becomes CR LF and the fourteenth line is copied too, though the window
        // shows nothing of it. The replacement works on a copy, as `annaOtherwise` is needed again
        // on the next turn.
        EXPECT_EQ(readBytes(dataFile()), c.loaded ? QByteArray(annaOtherwise).replace("\r", "\r\n") : before);
        // `stored` is read only when nothing was loaded, and the one such case has it set.
        EXPECT_EQ(shown(), c.loaded ? annaBianchi() : *c.stored);
    }
}

TEST_F(LoadSave, AGivenFileIsRefusedAndQuestionedInCaricasOwnWords)
{
    const QString missing = userFile(QStringLiteral("manca.tsl"));
    const QString pdf = userFile(QStringLiteral("biglietti.pdf"));
    ASSERT_TRUE(writeBytes(pdf, QByteArray("%PDF-1.4\n\0\x01\x02\r\n", 14)));
    // Takes one file through either route, from a fresh window each time, and returns a copy of
    // the messages. The copy matters: the next call resets m_ui, and both lists are compared
    // afterwards.
    const auto said = [&](const QString& file, bool given) {
        m_ui = ScriptedUserInterface();
        app::MainWindow& w = start();
        m_ui.answers = {false};  // for the question of a file that is no data file
        if (given) {
            w.loadGivenFile(file);
        } else {
            // Only this route has a dialog, so only it needs a chosen name; loadGivenFile gets the
            // file as its argument.
            m_ui.openAnswers = {file};
            w.cmdCarica_Click();
        }
        EXPECT_EQ(readBytes(dataFile()), fileOf(giulia()));
        EXPECT_EQ(shown(), giulia());
        return m_ui.shown;
    };
    for (const QString& file : {missing, pdf}) {
        SCOPED_TRACE(file.toStdString());
        const std::vector<ScriptedUserInterface::Shown> carica = said(file, false);
        const std::vector<ScriptedUserInterface::Shown> given = said(file, true);
        ASSERT_EQ(carica.size(), 1u);
        ASSERT_EQ(given.size(), 1u) << "the one question or message, and no other";
        // The two routes are compared with each other and not with a fixed text, so the wording
        // may change as long as both change together.
        EXPECT_EQ(given[0].text, carica[0].text);
        EXPECT_EQ(given[0].question, carica[0].question);
        EXPECT_TRUE(given[0].text.contains(native(file))) << given[0].text.toStdString();
    }

    // The default data file itself, given by its own name: nothing to load, nothing said.
    m_ui = ScriptedUserInterface();
    app::MainWindow& w = start();
    w.loadGivenFile(dataFile());
    EXPECT_TRUE(m_ui.shown.empty());
    EXPECT_EQ(readBytes(dataFile()), fileOf(giulia()));
}

#if defined(Q_OS_LINUX)
TEST_F(LoadSave, LoadThatFailsPartWayKeepsTheOldDefaultDataFile)
{
    app::MainWindow& w = start();
    const QString big = userFile(QStringLiteral("grande.tsl"));
    QByteArray lines;
    for (int i = 0; lines.size() < 300 * 1024; ++i)
        lines += "riga " + QByteArray::number(i) + "\r\n";
    // More than 300 KiB of lines against a limit of 100 KiB, so the write fails once part of the
    // copy is already out.
    ASSERT_TRUE(writeBytes(big, lines));
    m_ui.openAnswers = {big};
    {
        // The limit ends with this block. The checks and the exit below run without it, so data
        // still waiting to be written would have nothing to stop it.
        const faults::FileSizeLimit limit(100 * 1024);  // the copy's second block cannot land
        ASSERT_TRUE(limit.isSet());
        w.cmdCarica_Click();
    }

    // The message names the default data file and not the chosen one: reading went well, and it is
    // the writing that failed.
    expectOneFailureNaming(dataFile());
    EXPECT_EQ(readBytes(dataFile()), fileOf(giulia()));
    EXPECT_EQ(entries(m_program.path()), QStringList{QStringLiteral("Tessola.ini")}) << "no half copy left";
    EXPECT_EQ(shown(), giulia());

    // Nothing half-written lands later either, when every file is closed at exit.
    m_ui.answers = {true};
    // The Yes queued above answers the exit question.
    w.cmdEsci_Click();
    EXPECT_EQ(readBytes(dataFile()), fileOf(giulia()));
    EXPECT_EQ(entries(m_program.path()), QStringList{QStringLiteral("Tessola.ini")});
}
#endif

TEST_F(LoadSave, SaveToATargetThatCannotBeCreatedIsReported)
{
    // The tests run as root, whom no permission stops: a target under a regular
    // file, and a folder in the target's place, fail for everyone.
    ASSERT_TRUE(writeBytes(userFile(QStringLiteral("file")), "x\r\n"));
    ASSERT_TRUE(QDir(m_user.path()).mkdir(QStringLiteral("cartella")));
    // The first target has a regular file where its folder should be, and the second is itself a
    // folder.
    const QString targets[] = {userFile(QStringLiteral("file/copia.tsl")), userFile(QStringLiteral("cartella"))};

    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        m_ui = ScriptedUserInterface();
        app::MainWindow& w = start();
        w.showData(annaBianchi());
        m_ui.saveAnswers = {target};

        w.cmdSalva_Click();

        expectOneFailureNaming(target);  // a folder counts as no file: no overwrite question
        // The failed copy does not undo the first step: the default data file already holds the
        // window's data.
        EXPECT_EQ(readBytes(dataFile()), fileOf(annaBianchi()));
        EXPECT_EQ(readBytes(userFile(QStringLiteral("file"))), "x\r\n");
        EXPECT_TRUE(QFileInfo(userFile(QStringLiteral("cartella"))).isDir());
        EXPECT_TRUE(QDir(userFile(QStringLiteral("cartella"))).isEmpty());
        EXPECT_EQ(entries(m_user.path()), (QStringList{QStringLiteral("cartella"), QStringLiteral("file")}));
    }
}

TEST_F(LoadSave, DefaultDataFileThatCannotBeWrittenEndsTheSaveBeforeItsDialog)
{
    start(std::nullopt);
    // The folder takes the data file's name only after the window has started, so the start goes
    // normally and the save is the first to meet it. That mkdir succeeds also shows that the start
    // itself created no file.
    ASSERT_TRUE(QDir(m_program.path()).mkdir(QStringLiteral("Tessola.ini")));
    m_window->showData(annaBianchi());

    m_window->cmdSalva_Click();

    expectOneFailureNaming(dataFile());
    EXPECT_TRUE(m_ui.saveRequests.empty()) << "a copy of a stale default data file would not be the window";
    EXPECT_TRUE(QFileInfo(dataFile()).isDir());
}

TEST_F(LoadSave, ProgramFolderThatCannotBeMadeCurrentEndsTheLoadBeforeItsCopy)
{
    app::MainWindow& w = start();
    const QString file = userFile(QStringLiteral("mario.tsl"));
    ASSERT_TRUE(writeBytes(file, fileOf(annaBianchi())));
    QDir::setCurrent(m_user.path());
    // The current folder was moved to the user's just above, so the folder removed here is not the
    // current one, and the command fails when it tries to go back to it.
    ASSERT_TRUE(QDir(m_program.path()).removeRecursively());
    m_ui.openAnswers = {file};

    w.cmdCarica_Click();

    // The program's folder is named, not the chosen file or the data file, which places the
    // failure before the copy.
    expectOneFailureNaming(m_program.path());
    EXPECT_FALSE(QFileInfo::exists(m_program.path()));
    EXPECT_EQ(shown(), giulia());
}

TEST_F(LoadSave, EveryDialogOpensWithTheLastNameChosenInEitherCommandAndCaricaOffersEveryFileToo)
{
    app::MainWindow& w = start();
    const QString first = userFile(QStringLiteral("uno.tsl"));
    const QString second = userFile(QStringLiteral("due.tsl"));

    // Each queue serves two commands: the first reply goes to the first call and the cancel to the
    // second.
    m_ui.saveAnswers = {first, std::nullopt};
    m_ui.openAnswers = {second, std::nullopt};
    w.cmdSalva_Click();  // chooses `first`
    ASSERT_TRUE(writeBytes(second, fileOf(annaBianchi())));
    w.cmdCarica_Click();  // opens on `first`, chooses `second`
    w.cmdSalva_Click();   // opens on `second`, cancelled
    w.cmdCarica_Click();  // a cancel keeps the name

    ASSERT_EQ(m_ui.saveRequests.size(), 2u);
    ASSERT_EQ(m_ui.openRequests.size(), 2u);
    EXPECT_EQ(m_ui.saveRequests[0].fileName, QString());
    EXPECT_EQ(m_ui.openRequests[0].fileName, native(first));
    EXPECT_EQ(m_ui.saveRequests[1].fileName, native(second));
    EXPECT_EQ(m_ui.openRequests[1].fileName, native(second));
    // A copy kept in a folder of its own sets no folder: the first dialog opens in
    // the current one, the program's.
    for (const auto& request : m_ui.saveRequests) {
        EXPECT_EQ(request.nameFilter, kFilter);
        EXPECT_EQ(request.folder, QString());
    }
    for (const auto& request : m_ui.openRequests) {
        // Two semicolons separate the entries of a Qt name filter, so the *.tsl entry comes first
        // and "every file" is the second choice.
        EXPECT_EQ(request.nameFilter, kFilter + QStringLiteral(";;Tutti i file (*)"));
        EXPECT_EQ(request.folder, QString());
    }
}

TEST(CommonDialog, KeepsItsSettingsAndReturnsTheChosenNameAsAFullPath)
{
    ScriptedUserInterface ui;
    app::CommonDialog dialog(ui);
    dialog.Filter = QStringLiteral("File parametri (*.tsl)");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The relative name chosen below is completed with the current folder, so that has to be a
    // known one.
    QDir::setCurrent(dir.path());
    ui.openAnswers = {QStringLiteral("relativo.tsl"), std::nullopt};
    ASSERT_TRUE(dialog.ShowOpen(nullptr));
    EXPECT_EQ(dialog.FileName, native(dir.filePath(QStringLiteral("relativo.tsl"))));

    // A cancel returns false and leaves FileName alone, so the second request still carried the
    // name chosen in the first.
    EXPECT_FALSE(dialog.ShowOpen(nullptr)) << "a cancel";
    EXPECT_EQ(dialog.FileName, native(dir.filePath(QStringLiteral("relativo.tsl"))));
    EXPECT_EQ(dialog.Filter, QStringLiteral("File parametri (*.tsl)"));
    ASSERT_EQ(ui.openRequests.size(), 2u);
    EXPECT_EQ(ui.openRequests[1].fileName, dialog.FileName);
    EXPECT_EQ(ui.openRequests[1].nameFilter, QStringLiteral("File parametri (*.tsl)"));
}

}  // namespace
