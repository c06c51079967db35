// What a screen reader hears of the program over AT-SPI, the way Orca hears it on
// Linux: the built program runs on an X server of the test's own with the
// accessibility bus switched on, and the test listens and asks as Orca does.
// Tab goes to the program as a real key press.

#include "private_desktop.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

#include <functional>
#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kProgram = QStringLiteral(TESSOLARIO_PROGRAM);

// The built program on a desktop of the test's own, and what a screen reader asks of it.
class OnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_desktop.start())
            GTEST_SKIP() << "no desktop of the test's own here: " << m_desktop.unavailable().toStdString();
        m_folder = m_desktop.folder() + u"/programma"_s;
        ASSERT_TRUE(QDir().mkpath(m_folder));
        ASSERT_TRUE(QFile::copy(kProgram, m_folder + u"/tessolario"_s));
    }

    void TearDown() override { stopProgram(); }

    void stopProgram()
    {
        if (m_program->state() != QProcess::NotRunning) {
            m_program->kill();
            m_program->waitForFinished(5000);
        }
    }

    // Where standard error goes: the test's own, or nowhere anyone reads, as a
    // desktop starts a program (no stream, or the session's journal socket).
    enum class Errors { Forwarded, Piped, NullDevice, Socket };

    // The program started with `arguments` from its folder, with `dataFile` as its
    // default data file (nothing: none).
    void startProgram(const QStringList& arguments, const QByteArray& dataFile, Errors errors = Errors::Forwarded)
    {
        stopProgram();
        m_program = std::make_unique<QProcess>();  // nothing kept of the last one's channels
        if (!dataFile.isNull()) {
            ASSERT_TRUE(test_support::writeBytes(m_folder + u"/Tessola.ini"_s, dataFile));
        }
        m_program->setProcessEnvironment(m_desktop.environment());
        // Standard error of its own (a pipe, a file) unless it is the test's.
        m_program->setProcessChannelMode(errors == Errors::Forwarded || errors == Errors::Socket
                                             ? QProcess::ForwardedChannels
                                             : QProcess::ForwardedOutputChannel);
        if (errors == Errors::NullDevice)
            m_program->setStandardErrorFile(QProcess::nullDevice());
        if (errors == Errors::Socket) {
            m_program->setChildProcessModifier([] {
                const int journal = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (journal < 0 || ::dup2(journal, STDERR_FILENO) < 0)
                    ::_exit(125);
            });
        }
        m_program->start(m_folder + u"/tessolario"_s, arguments);
        ASSERT_TRUE(m_program->waitForStarted(5000)) << m_program->errorString().toStdString();
    }

    // Waits until the program shows itself to the screen reader with a window.
    bool findApplication()
    {
        return waitFor([&] {
            for (const AtspiObject& application : m_desktop.applications()) {
                if (m_desktop.name(application) == u"Tessolario"_s && !m_desktop.children(application).empty()) {
                    m_application = application;
                    return true;
                }
            }
            return false;
        });
    }

    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);  // the screen reader's events
            QThread::msleep(10);
        }
        return true;
    }

    // The first object below the program's windows with this name and role.
    AtspiObject find(const QString& name, const QString& role)
    {
        std::vector<AtspiObject> open{m_application};
        while (!open.empty()) {
            const AtspiObject object = open.back();
            open.pop_back();
            if (m_desktop.name(object) == name && m_desktop.roleName(object) == role)
                return object;
            for (const AtspiObject& child : m_desktop.children(object))
                open.push_back(child);
        }
        return {};
    }

    // Waits for a message box saying `text`, then presses its button `button` as a
    // screen reader does.
    bool answer(const QString& text, const QString& button)
    {
        AtspiObject pressed;
        if (!waitFor([&] {
                if (find(text, u"label"_s).path.isEmpty())
                    return false;
                pressed = find(button, u"push button"_s);
                return !pressed.path.isEmpty();
            }))
            return false;
        return m_desktop.call(pressed, u"org.a11y.atspi.Action"_s, u"DoAction"_s, {0}).arguments().value(0).toBool();
    }

    QString textOf(const AtspiObject& object)
    {
        return m_desktop.call(object, u"org.a11y.atspi.Text"_s, u"GetText"_s, {0, -1}).arguments().value(0).toString();
    }

    PrivateDesktop m_desktop;
    QString m_folder;
    std::unique_ptr<QProcess> m_program = std::make_unique<QProcess>();
    AtspiObject m_application;
};

class ScreenReader : public OnTheDesktop {
protected:
    void SetUp() override
    {
        OnTheDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The program in a folder of its own, with a data file: no welcome box.
        startProgram({}, "Dott.\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n6\r\n2\r\n");
        ASSERT_TRUE(findApplication()) << "the program never showed itself to the screen reader; ended: "
                                       << m_desktop.ended().toStdString();
        ASSERT_TRUE(m_desktop.listenForFocus());
        // The window takes the keyboard as a window manager would give it.
        ASSERT_TRUE(m_desktop.xdotool({u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--name"_s, u"^Tessolario$"_s,
                                       u"windowfocus"_s, u"--sync"_s}));
        // The program learns of the listener a moment later and says nothing of the
        // focus until then: to Nome and back to Titolo, until it says so.
        bool heardTitolo = false;
        for (int attempt = 0; attempt < 20 && !heardTitolo; ++attempt) {
            ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"Tab"_s, u"shift+Tab"_s}));
            heardTitolo = waitFor(
                [&] {
                    const std::vector<AtspiObject>& focused = m_desktop.focused(0, 0);
                    return !focused.empty() && m_desktop.name(focused.back()) == u"Titolo"_s;
                },
                500);
        }
        ASSERT_TRUE(heardTitolo) << "no focus event reached the screen reader";
    }

    // What Orca says for an object: the labels it is labelled by, but for the
    // frames around it, or else its name.
    QString heard(const AtspiObject& object)
    {
        QStringList said;
        for (const AtspiObject& label : m_desktop.labels(object)) {
            bool around = false;
            for (AtspiObject up = m_desktop.parent(object);
                 !around && !up.path.isEmpty() && up.path != u"/org/a11y/atspi/null"_s; up = m_desktop.parent(up)) {
                around = up == label;
                if (up == m_application)
                    break;
            }
            if (!around)
                said << m_desktop.name(label);
        }
        return said.isEmpty() ? m_desktop.name(object) : said.join(u' ');
    }
};

TEST_F(ScreenReader, TabbingThroughTheWindowEachControlIsHeardByItsOwnName)
{
    QStringList got;
    AtspiObject previous = m_desktop.focused(0, 0).back();  // Titolo
    for (int step = 0; step < 21; ++step) {
        ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"Tab"_s}));
        ASSERT_TRUE(waitFor([&] { return !(m_desktop.focused(0, 0).back() == previous); }, 5000))
            << "no focus event after Tab " << step + 1;
        const AtspiObject object = m_desktop.focused(0, 0).back();
        previous = object;
        got << u"%1 | %2 | %3"_s.arg(m_desktop.name(object), heard(object), m_desktop.roleName(object));
    }
    const QStringList expected = {
        u"Nome | Nome: | text"_s,
        u"Cognome | Cognome: | text"_s,
        u"Incarico | Incarico: | text"_s,
        u"Indirizzo | Indirizzo: | text"_s,
        u"Cap | Cap | text"_s,
        u"Città | Città | text"_s,
        u"Telefono | Telefono: | text"_s,
        u"Cell. | Cell. | text"_s,
        u"E-mail | E-mail: | text"_s,
        u"Sito | Sito: | text"_s,
        u"Formato della pagina | Formato della pagina: | text"_s,
        u"Righe per pagina | Righe per pagina: | combo box"_s,
        u"Colonne per pagina | Colonne per pagina: | combo box"_s,
        u"Carica | Carica | push button"_s,
        u"Salva | Salva | push button"_s,
        u"Help | Help | push button"_s,
        u"Stampa | Stampa | push button"_s,
        u"Esci | Esci | push button"_s,
        u"Logo dei miei pacchetti inerenti il camper | Logo dei miei pacchetti inerenti il camper | graphic"_s,
        u"Logo del mio sito: www.example.org | Logo del mio sito: www.example.org | graphic"_s,
        u"Titolo | Titolo: | text"_s,
    };
    EXPECT_EQ(got.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(ScreenReader, TheWordAtTheCursorAfterTypingComesBackAndTheProgramGoesOn)
{
    const AtspiObject title = find(u"Titolo"_s, u"text"_s);
    ASSERT_FALSE(title.path.isEmpty());
    const QString text = u"org.a11y.atspi.Text"_s;
    // Select what the field holds and type over it, as a user does.
    ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"ctrl+a"_s}));
    ASSERT_TRUE(m_desktop.xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"Mario Rossi"_s}));
    ASSERT_TRUE(waitFor([&] {
        return m_desktop.call(title, text, u"GetText"_s, {0, -1}).arguments().value(0).toString() == u"Mario Rossi"_s;
    }));

    constexpr uint kWordStart = 1;  // ATSPI_TEXT_BOUNDARY_WORD_START
    constexpr uint kSentenceStart = 3;
    const QDBusMessage caret =
        m_desktop.call(title, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {text, u"CaretOffset"_s});
    EXPECT_EQ(caret.arguments().value(0).value<QDBusVariant>().variant().toInt(), 11);

    struct Asked {
        int offset;
        uint boundary;
        const char* item;
        int start, end;
    };
    for (const Asked& a : {Asked{11, kWordStart, "Rossi", 6, 11}, Asked{11, kSentenceStart, "Mario Rossi", 0, 11},
                           Asked{3, kWordStart, "Mario", 0, 5}}) {
        SCOPED_TRACE(a.offset);
        const QDBusMessage reply = m_desktop.call(title, text, u"GetTextAtOffset"_s, {a.offset, a.boundary}, 5000);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << "no answer: the program froze (" << reply.errorMessage().toStdString() << ")";
        EXPECT_EQ(reply.arguments().value(0).toString(), QString::fromUtf8(a.item));
        EXPECT_EQ(reply.arguments().value(1).toInt(), a.start);
        EXPECT_EQ(reply.arguments().value(2).toInt(), a.end);
    }
    // And it still takes keys.
    ASSERT_TRUE(m_desktop.xdotool({u"type"_s, u"!"_s}));
    EXPECT_TRUE(waitFor([&] {
        return m_desktop.call(title, text, u"GetText"_s, {0, -1}).arguments().value(0).toString() == u"Mario Rossi!"_s;
    }));
}

// A field is heard whole: a screen reader builds the line it speaks from the text's
// attribute runs, and a run that ends before the text's end cuts the last
// character ("2010" for "20100", "A" for "A4"). The combos name the key that opens
// their list; the fixed page format takes no text from a screen reader either.
TEST_F(ScreenReader, FieldsAreHeardWholeTheCombosNameAltDownAndA4StaysFixed)
{
    const QString text = u"org.a11y.atspi.Text"_s;
    const AtspiObject title = find(u"Titolo"_s, u"text"_s);
    const AtspiObject format = find(u"Formato della pagina"_s, u"text"_s);
    ASSERT_FALSE(title.path.isEmpty());
    ASSERT_FALSE(format.path.isEmpty());
    ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"ctrl+a"_s}));
    ASSERT_TRUE(m_desktop.xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"20100"_s}));
    ASSERT_TRUE(waitFor([&] { return textOf(title) == u"20100"_s; }));
    for (const auto& [object, length] : {std::pair{title, 5}, std::pair{format, 2}}) {
        for (int offset = 0; offset <= length; ++offset) {
            SCOPED_TRACE(textOf(object).toStdString() + " at " + std::to_string(offset));
            const QDBusMessage run = m_desktop.call(object, text, u"GetAttributeRun"_s, {offset, false});
            ASSERT_EQ(run.type(), QDBusMessage::ReplyMessage) << run.errorMessage().toStdString();
            EXPECT_EQ(run.arguments().value(1).toInt(), 0);
            EXPECT_EQ(run.arguments().value(2).toInt(), length);
        }
    }

    const QString editable = u"org.a11y.atspi.EditableText"_s;
    m_desktop.call(format, editable, u"SetTextContents"_s, {u"A3"_s});
    m_desktop.call(format, editable, u"InsertText"_s, {0, u"3"_s, 1});
    m_desktop.call(format, editable, u"DeleteText"_s, {0, 1});
    EXPECT_EQ(textOf(format), u"A4"_s);
    m_desktop.call(title, editable, u"SetTextContents"_s, {u"Dott."_s});
    EXPECT_TRUE(waitFor([&] { return textOf(title) == u"Dott."_s; })) << "a field that takes typing takes it";

    const AtspiObject rows = find(u"Righe per pagina"_s, u"combo box"_s);
    ASSERT_FALSE(rows.path.isEmpty());
    for (int action = 0; action < 2; ++action) {
        const QDBusMessage key = m_desktop.call(rows, u"org.a11y.atspi.Action"_s, u"GetKeyBinding"_s, {action});
        EXPECT_EQ(key.arguments().value(0).toString(), u"Alt+Giù"_s) << action;
    }
    // And it is the key that opens the list.
    const auto expanded = [&] {
        const QDBusMessage state = m_desktop.call(rows, u"org.a11y.atspi.Accessible"_s, u"GetState"_s);
        const QList<uint> bits = qdbus_cast<QList<uint>>(state.arguments().value(0));
        constexpr uint kExpanded = 10;  // ATSPI_STATE_EXPANDED
        return !bits.isEmpty() && (bits[0] & (1u << kExpanded)) != 0;
    };
    for (int step = 0; step < 12; ++step)
        ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"Tab"_s}));
    ASSERT_TRUE(waitFor([&] { return m_desktop.name(m_desktop.focused(0, 0).back()) == u"Righe per pagina"_s; }));
    EXPECT_FALSE(expanded());
    ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"alt+Down"_s}));
    EXPECT_TRUE(waitFor(expanded)) << "Alt+Down opens the list";
}

// What Orca itself says, tabbing through the window: Orca on the private desktop,
// its speech written to its debug file instead of to a speech server. It builds
// what it speaks of a field from the field's text runs: a run cut short was heard
// as "2010" for "20100", "Ross" for "Rossi", "A" for "A4".
TEST_F(OnTheDesktop, OrcaHearsEveryFieldWholeTabbingThroughTheWindow)
{
    const QString orca = QStandardPaths::findExecutable(u"orca"_s);
    if (orca.isEmpty())
        GTEST_SKIP() << "Orca (package orca) is not installed";
    const QString log = m_desktop.folder() + u"/orca.debug"_s;
    // Orca writes its debug file through Python's buffer, 8 kB at a time: the test
    // reads what it says as it says it, each line written at once.
    const QString python = m_desktop.folder() + u"/python"_s;
    ASSERT_TRUE(QDir().mkpath(python));
    ASSERT_TRUE(test_support::writeBytes(python + u"/sitecustomize.py"_s,
                                         "import builtins\n"
                                         "_open = builtins.open\n"
                                         "def _each_line(file, mode='r', buffering=-1, *rest, **named):\n"
                                         "    if 'w' in mode and 'b' not in mode and buffering == -1:\n"
                                         "        buffering = 1\n"
                                         "    return _open(file, mode, buffering, *rest, **named)\n"
                                         "builtins.open = _each_line\n"));
    QProcessEnvironment environment = m_desktop.environment();
    environment.insert(u"PYTHONPATH"_s, python);
    QProcess reader;
    reader.setProcessEnvironment(environment);
    reader.setStandardErrorFile(m_desktop.folder() + u"/orca.err"_s);
    reader.start(orca, {u"--debug-file"_s, log});
    ASSERT_TRUE(reader.waitForStarted(5000));
    const auto stopReader = qScopeGuard([&] {
        reader.kill();
        reader.waitForFinished(5000);
    });
    // Every utterance, in order.
    const auto said = [&] {
        QFile file(log);
        QStringList utterances;
        if (!file.open(QIODevice::ReadOnly))
            return utterances;
        static const QRegularExpression speech(u"SPEECH OUTPUT: '(.*)'\\s*\\{"_s);
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (const QRegularExpressionMatch match = speech.match(QString::fromUtf8(line)); match.hasMatch())
                utterances << match.captured(1);
        }
        return utterances;
    };
    const bool on = waitFor(
        [&] { return reader.state() == QProcess::NotRunning || said().contains(u"Screen reader on."_s); }, 60000);
    // Orca runs once for a user, whatever the session: while another of this user's
    // runs (another test's, or the user's own screen reader, which is never ended),
    // this one says so and ends.
    const QString refused = QString::fromLocal8Bit(reader.readAllStandardOutput()).trimmed();
    if (reader.state() == QProcess::NotRunning && !said().contains(u"Screen reader on."_s) && !refused.isEmpty())
        GTEST_SKIP() << "Orca does not start beside another of this user's: " << refused.toStdString();
    ASSERT_TRUE(on && reader.state() == QProcess::Running)
        << "Orca did not start: " << test_support::readBytes(m_desktop.folder() + u"/orca.err"_s).toStdString();

    startProgram({}, "Dott.\r\nMario\r\nRossi\r\n\r\n\r\n20100\r\nMilano\r\n\r\n\r\n\r\n\r\n6\r\n2\r\n");
    ASSERT_TRUE(findApplication()) << m_desktop.ended().toStdString();
    ASSERT_TRUE(m_desktop.xdotool(
        {u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--name"_s, u"^Tessolario$"_s, u"windowfocus"_s, u"--sync"_s}));
    ASSERT_TRUE(waitFor([&] { return said().contains(u"Titolo: text."_s); }, 20000))
        << said().join(u" | ").toStdString();

    // Each field as Orca announces it, and its text as Orca speaks it.
    const std::pair<QString, QString> fields[] = {
        {u"Nome: text."_s, u"Mario selected."_s},
        {u"Cognome: text."_s, u"Rossi selected."_s},
        {u"Incarico: text."_s, {}},
        {u"Indirizzo: text."_s, {}},
        {u"Cap text."_s, u"20100 selected."_s},
        {u"Città text."_s, u"Milano selected."_s},
        {u"Telefono: text."_s, {}},
        {u"Cell. text."_s, {}},
        {u"E-mail: text."_s, {}},
        {u"Sito: text."_s, {}},
        {u"Formato della pagina: read only text."_s, u"A4 selected."_s},
    };
    for (const auto& field : fields) {
        const QString& announced = field.first;
        const QString& text = field.second;
        SCOPED_TRACE(announced.toStdString());
        const qsizetype before = said().size();
        ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"Tab"_s}));
        ASSERT_TRUE(waitFor([&] { return said().mid(before).contains(announced); }, 10000))
            << said().mid(before).join(u" | ").toStdString();
        if (text.isEmpty())
            continue;
        // The text follows the announcement.
        ASSERT_TRUE(waitFor([&] { return said().mid(before).contains(text); }, 5000))
            << said().mid(before).join(u" | ").toStdString();
    }
}

// A data file given to the program as a desktop gives it (%f of the desktop entry,
// a double click): the window asks before it takes the place of the data there,
// then shows it.
TEST_F(OnTheDesktop, ADataFileGivenToTheProgramIsAskedAboutThenShown)
{
    const QString anna = m_desktop.folder() + u"/anna.tsl"_s;
    const QByteArray annaBytes = "Ing.\r\nAnna Maria\r\nBianchi\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n3\r\n1\r\n";
    ASSERT_TRUE(test_support::writeBytes(anna, annaBytes));
    startProgram({anna}, "Dott.\r\nMario\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n6\r\n2\r\n", Errors::NullDevice);
    ASSERT_TRUE(findApplication()) << m_desktop.ended().toStdString();

    ASSERT_TRUE(answer(u"Caricare i dati di "_s + anna + u" al posto di quelli attuali?"_s, u"Sì"_s));
    ASSERT_TRUE(answer(u"Il file "_s + anna + u" è stato caricato!"_s, u"OK"_s));
    EXPECT_TRUE(waitFor([&] { return textOf(find(u"Nome"_s, u"text"_s)) == u"Anna Maria"_s; }));
    EXPECT_EQ(textOf(find(u"Titolo"_s, u"text"_s)), u"Ing."_s);
    EXPECT_EQ(test_support::readBytes(m_folder + u"/Tessola.ini"_s), annaBytes);
    EXPECT_EQ(m_program->state(), QProcess::Running) << "the window stays";
}

// Started from the desktop, nobody reads standard error: what the program refuses
// is said in a message box too; started by a script, it is said there alone.
TEST_F(OnTheDesktop, WhatIsRefusedWhereNobodyReadsStandardErrorIsSaidInAMessageBox)
{
    const QStringList twoFiles{m_desktop.folder() + u"/a.tsl"_s, m_desktop.folder() + u"/b.tsl"_s};
    const QString problem = u"Un solo file di dati, non 2: "_s + twoFiles.join(u' ');
    for (const Errors errors : {Errors::NullDevice, Errors::Socket}) {
        SCOPED_TRACE(errors == Errors::Socket ? "a socket" : "/dev/null");
        startProgram(twoFiles, {}, errors);
        ASSERT_TRUE(findApplication()) << m_desktop.ended().toStdString();
        ASSERT_TRUE(answer(problem, u"OK"_s));
        ASSERT_TRUE(m_program->waitForFinished(10000));
        EXPECT_EQ(m_program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_program->exitCode(), 2);
    }

    startProgram(twoFiles, {}, Errors::Piped);
    ASSERT_TRUE(m_program->waitForFinished(10000)) << "no box waits for anyone";
    EXPECT_EQ(m_program->exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(m_program->readAllStandardError()).startsWith(problem));
}

// Qt's own options reach Qt, each with its value, and the file after them is loaded.
TEST_F(OnTheDesktop, QtsOptionsReachQtAndTheFileAfterThemIsLoaded)
{
    const QString sheet = m_desktop.folder() + u"/grande.qss"_s;
    ASSERT_TRUE(test_support::writeBytes(sheet, "QPushButton#cmdEsci { min-width: 250px; min-height: 70px; }\n"));
    const QString anna = m_desktop.folder() + u"/anna.tsl"_s;
    const QByteArray annaBytes = "Ing.\r\nAnna Maria\r\n";
    ASSERT_TRUE(test_support::writeBytes(anna, annaBytes));
    startProgram({u"-style"_s, u"Fusion"_s, u"-stylesheet"_s, sheet, u"-reverse"_s, anna}, annaBytes);
    ASSERT_TRUE(findApplication()) << m_desktop.ended().toStdString();
    ASSERT_TRUE(answer(u"Il file "_s + anna + u" è stato caricato!"_s, u"OK"_s)) << "the same data: no question";

    const AtspiObject esci = find(u"Esci"_s, u"push button"_s);
    ASSERT_FALSE(esci.path.isEmpty());
    const QDBusMessage extents = m_desktop.call(esci, u"org.a11y.atspi.Component"_s, u"GetExtents"_s, {0u});
    const QDBusArgument box = extents.arguments().value(0).value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    EXPECT_GE(width, 250) << "the style sheet's size";
    EXPECT_GE(height, 70);
    EXPECT_EQ(textOf(find(u"Nome"_s, u"text"_s)), u"Anna Maria"_s);
}

}  // namespace
