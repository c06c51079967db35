// What a screen reader hears of the window, asked through Qt's accessibility
// interface as an assistive tool asks it: the name and description of each
// control, the label that goes with it, what the focus brings while tabbing, and
// the words of the text boxes. tests/app_atspi.cpp asks the same over AT-SPI.

#include "accessible_controls.h"
#include "line_field.h"
#include "main_window.h"
#include "scripted_ui.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace Qt::Literals::StringLiterals;

// A question that never comes back fails the test at once instead of hanging it:
// the program would have frozen there under a screen reader.
class Watchdog {
public:
    // The waiting thread starts here, so the time runs from construction to the end of the
    // enclosing scope. `what` is moved into the thread's function, which can then name the
    // question even while the test's own thread is stuck in it. Declare the dog just before the
    // calls it guards: whatever else runs in its scope counts against the limit too.
    explicit Watchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(20))
        : m_thread([this, what = std::move(what), limit] {
              std::unique_lock lock(m_mutex);
              // The predicate is tested before the first wait and after each wake. A flag already
              // set when this thread gets the lock ends it at once, and a spurious wake does not.
              // The call returns false only when the limit has passed with the flag still unset.
              if (!m_wake.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fprintf(stderr, "FROZEN: %s did not come back within %lld s\n", what.c_str(),
                               static_cast<long long>(limit.count()));
                  // _Exit is not bound to flush the streams, so the message is flushed first.
                  std::fflush(stderr);
                  // The whole process ends here, with status 3 and without running destructors.
                  // The stuck thread cannot be interrupted from outside, so neither a gtest
                  // failure nor an ordinary return could get past it. The tests after this one do
                  // not run.
                  std::_Exit(3);
              }
          })
    {
    }
    // Reached only if the guarded calls came back. The flag is set under the mutex, so the waiting
    // thread either sees it before it sleeps or is woken for it. The join keeps that thread from
    // outliving the mutex and the condition it uses.
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_finished = false;
    // Must stay the last member. Members are built in the order of declaration, and the thread
    // uses the mutex, the condition and the flag as soon as it starts.
    std::thread m_thread;
};

// Gives null for a null object or one without an interface, and records the failure without
// stopping the test. A caller that goes on has to allow for the null itself, as said() does.
QAccessibleInterface* interfaceOf(QObject* object)
{
    QAccessibleInterface* face = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    EXPECT_NE(face, nullptr);
    return face;
}

// An object without an interface gives an empty string, so the comparison in the caller fails as
// well and the SCOPED_TRACE there tells which control it was.
QString said(QObject* object, QAccessible::Text what)
{
    QAccessibleInterface* face = interfaceOf(object);
    return face ? face->text(what) : QString();
}

// The labels linked to the control that are not a frame around it: what Orca says
// for a control, in place of its name, when there are any.
QStringList ownLabels(QAccessibleInterface* face)
{
    QStringList labels;
    for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
        bool around = false;
        // Climbs from the control towards the root, until the parents end or one of them is the
        // label's object. The objects are compared, not the interfaces, because the object is what
        // identifies a widget. A group box that is linked as a label and also contains the control
        // is left out this way.
        for (QAccessibleInterface* up = face->parent(); up && !around; up = up->parent())
            around = up->object() == other->object();
        if (!around)
            labels << other->text(QAccessible::Name);
    }
    return labels;
}

// Several labels are joined by a space; without a label the name is used. So Titolo, which has a
// label, is heard as "Titolo:" with the colon of its caption, while Cap, which has none, is heard
// as "Cap".
QString heard(QAccessibleInterface* face)
{
    const QStringList labels = ownLabels(face);
    return labels.isEmpty() ? face->text(QAccessible::Name) : labels.join(u' ');
}

class Accessibility : public WindowTest {
protected:
    // The base is set up first, then start() is called once for each test of this fixture. Tests
    // written directly on WindowTest call start() themselves, as the last one below does.
    void SetUp() override
    {
        WindowTest::SetUp();
        start();
    }

    // Every text box of the window: the eleven fields, the page format and the edit
    // parts of the two combo boxes.
    QList<QLineEdit*> textBoxes()
    {
        QList<QLineEdit*> boxes;
        for (int i = 0; i < 11; ++i)
            boxes << child<QLineEdit>(u"txtCampo_%1"_s.arg(i));
        // lineEdit() gives null for a combo box that is not editable, so the two combo boxes must
        // stay editable for this list to be usable. With the eleven fields and the page format the
        // list holds fourteen boxes.
        boxes << child<QLineEdit>(u"txta4"_s) << child<QComboBox>(u"cmbRighe"_s)->lineEdit()
              << child<QComboBox>(u"cmbColonne"_s)->lineEdit();
        return boxes;
    }
};

// A null description means that the description is not checked. A null label is stricter: the
// control must then have no label of its own at all. The strings are UTF-8 and must be read with
// fromUtf8, since "Città" and "più" hold accented letters.
struct Control {
    const char* object;
    const char* name;
    const char* description;
    const char* label;  // the caption of the label linked to it; none for the logos, the buttons, Cap and Città
};

// One row for each control that Tab reaches, twenty-one in all. The tabbing test below counts its
// steps to match, so a control added here needs another step and another row there. The labels are
// given as they are written in the window, nearly all with a colon, while the names have none.
const Control kControls[] = {
    {"txtCampo_0", "Titolo", "Indicare, se preferito, Dott., Rag, ecc.", "Titolo:"},
    {"txtCampo_1", "Nome", "Indicare il nome (od i nomi: p.e.: Mario e Maria...)", "Nome:"},
    {"txtCampo_2", "Cognome", "Indicare il cognome", "Cognome:"},
    {"txtCampo_3", "Incarico", "Indicare l'eventuale incarico (Presidente circolo...)", "Incarico:"},
    {"txtCampo_4", "Indirizzo", "Indicare l'indirizzo: Via e numero civico", "Indirizzo:"},
    {"txtCampo_5", "Cap", "Indicare il CAP", nullptr},
    {"txtCampo_6", "Città", "Indicare la Città (e la provincia, se necessario)", nullptr},
    {"txtCampo_7", "Telefono", "Indicare il numero di telefono fisso", "Telefono:"},
    {"txtCampo_8", "Cell.", "Indicare il numero di cellulare", "Cell."},
    {"txtCampo_9", "E-mail", "Indicare l'indirizzo e-mail (o più d'uno, separati da ;)", "E-mail:"},
    {"txtCampo_10", "Sito", "Indicare l'eventuale sito personale (p.e.: www.example.com)", "Sito:"},
    {"txta4", "Formato della pagina", "Formato pagina: campo fisso in A4", "Formato della pagina:"},
    {"cmbRighe", "Righe per pagina", "Numero di righe stampate per pagina (ripetizione biglietto)",
     "Righe per pagina:"},
    {"cmbColonne", "Colonne per pagina", "Numero di colonne stampate per pagina (ripetizione biglietto)",
     "Colonne per pagina:"},
    {"cmdCarica", "Carica", "Carica i dati personali già salvati su file.", nullptr},
    {"cmdSalva", "Salva", "Salva i dati personali su file.", nullptr},
    {"cmdHelp", "Help", "Help, Istruzioni", nullptr},
    {"cmdStampa", "Stampa", "Stampa i biglietti (colonne per righe per pagina)", nullptr},
    {"cmdEsci", "Esci", "Fine, uscita dal programma", nullptr},
    {"imgCN", "Logo dei miei pacchetti inerenti il camper", nullptr, nullptr},
    {"imgCG", "Logo del mio sito: www.example.org", nullptr, nullptr},
};

TEST_F(Accessibility, EveryControlHasTheNameAUserWouldSayAndItsHintAsDescription)
{
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.object);
        QWidget* control = child(QString::fromUtf8(c.object));
        // The control itself, the combo boxes too: it is what takes the focus.
        EXPECT_EQ(said(control, QAccessible::Name), QString::fromUtf8(c.name));
        if (c.description) {
            EXPECT_EQ(said(control, QAccessible::Description), QString::fromUtf8(c.description));
        }
        const QStringList labels = ownLabels(interfaceOf(control));
        // The whole list is compared, so a second label linked by mistake fails as much as a
        // missing one. On failure the labels found are printed with " | " between them, which
        // shows where one ends and the next begins.
        EXPECT_EQ(labels, c.label ? QStringList{QString::fromUtf8(c.label)} : QStringList())
            << labels.join(u" | "_s).toStdString();
    }
    // The combo boxes' value is the text of their edit part.
    child<QComboBox>(u"cmbRighe"_s)->setCurrentText(u"4"_s);
    EXPECT_EQ(said(child(u"cmbRighe"_s), QAccessible::Value), u"4"_s);
    // Asked again after the value has become "4": the name has to stay the caption and must not
    // follow the text of the edit part.
    EXPECT_EQ(said(child(u"cmbRighe"_s), QAccessible::Name), u"Righe per pagina"_s);
}

TEST_F(Accessibility, EveryControlThatTakesTheFocusIsNamed)
{
    // Whatever takes the focus, a later control too, says something.
    for (QWidget* control : m_window->findChildren<QWidget*>()) {
        // Only the focus policy and the enabled state let a widget off. Hidden widgets are checked
        // too, and so are those that Qt makes inside its own controls, as findChildren goes down
        // through all levels.
        if (control->focusPolicy() == Qt::NoFocus || !control->isEnabled())
            continue;
        // The class name is added because a widget made inside another may have no object name to
        // be found by.
        SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
        EXPECT_FALSE(said(control, QAccessible::Name).isEmpty());
    }
}

TEST_F(Accessibility, TabbingThroughTheWindowEachControlIsHeardByItsOwnName)
{
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    // focusWidget() gives null while no window of the program is active, so the window is exposed
    // and made active before the first key is sent.
    QApplication::setActiveWindow(m_window.get());
    // Stops the test if the start is wrong: keyClick would otherwise be given a null widget, and
    // all the lines compared below would be shifted. From this field the first Tab leads to Nome,
    // which is why the expected list begins there and not with Titolo.
    ASSERT_EQ(QApplication::focusWidget(), child(u"txtCampo_0"_s));

    // The bridge to the screen reader (AT-SPI, UI Automation) is handed the focus
    // widget's interface: an editable combo box holds the focus for its edit part.
    std::vector<QAccessibleInterface*> focused;
    // Twenty-one steps go once round the window: twenty to the other controls and one more back to
    // Titolo. The last step proves that the chain closes. Each key goes to the widget that has the
    // focus at that moment, as it would from a keyboard.
    for (int step = 0; step < 21; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focused.push_back(interfaceOf(QApplication::focusWidget()));
    }

    // Name, what a screen reader says for it, role; from Nome round to Titolo again.
    struct Heard {
        const char* name;
        const char* says;
        QAccessible::Role role;
    };
    const Heard expected[] = {
        {"Nome", "Nome:", QAccessible::EditableText},
        {"Cognome", "Cognome:", QAccessible::EditableText},
        {"Incarico", "Incarico:", QAccessible::EditableText},
        {"Indirizzo", "Indirizzo:", QAccessible::EditableText},
        {"Cap", "Cap", QAccessible::EditableText},
        {"Città", "Città", QAccessible::EditableText},
        {"Telefono", "Telefono:", QAccessible::EditableText},
        {"Cell.", "Cell.", QAccessible::EditableText},
        {"E-mail", "E-mail:", QAccessible::EditableText},
        {"Sito", "Sito:", QAccessible::EditableText},
        {"Formato della pagina", "Formato della pagina:", QAccessible::EditableText},
        {"Righe per pagina", "Righe per pagina:", QAccessible::ComboBox},
        {"Colonne per pagina", "Colonne per pagina:", QAccessible::ComboBox},
        {"Carica", "Carica", QAccessible::Button},
        {"Salva", "Salva", QAccessible::Button},
        {"Help", "Help", QAccessible::Button},
        {"Stampa", "Stampa", QAccessible::Button},
        {"Esci", "Esci", QAccessible::Button},
        {"Logo dei miei pacchetti inerenti il camper", "Logo dei miei pacchetti inerenti il camper",
         QAccessible::Graphic},
        {"Logo del mio sito: www.example.org", "Logo del mio sito: www.example.org", QAccessible::Graphic},
        {"Titolo", "Titolo:", QAccessible::EditableText},
    };
    QStringList expectedLines;
    // The two texts go into one arg() call, so a percent sign in the first could not be taken for
    // the place of the second. The role is written as its number, in the same form as in the lines
    // got from the window.
    for (const Heard& h : expected)
        expectedLines << u"%1 | %2 | %3"_s.arg(QString::fromUtf8(h.name), QString::fromUtf8(h.says)).arg(h.role);
    QStringList got;
    for (QAccessibleInterface* face : focused) {
        // A step that reached no interface still takes up a line, so the lines after it stay level
        // with the expected ones.
        if (!face) {
            got << u"(nothing)"_s;
            continue;
        }
        got << u"%1 | %2 | %3"_s.arg(face->text(QAccessible::Name), heard(face)).arg(face->role());
    }
    // Compared as one text, so that a failure shows the whole order and a control that was skipped
    // or visited twice can be seen at once.
    EXPECT_EQ(got.join(u'\n').toStdString(), expectedLines.join(u'\n').toStdString());
}

TEST_F(Accessibility, EveryTextBoxTellsItsWordsAndSentencesAtTheEndOfItsText)
{
    // The cursor sits after the last word once the user has typed; a screen reader
    // asks for that word, and for the word at the cursor (-2) and at the end (-1).
    Watchdog dog("a text box asked for its words");
    for (QLineEdit* box : textBoxes()) {
        // The edit parts of the combo boxes are told apart by their parent, whose name is the one
        // known in this file.
        SCOPED_TRACE(box->objectName().toStdString() + " in " + box->parentWidget()->objectName().toStdString());
        // The read-only page format keeps its own text. The text is then read back from each box,
        // so the expected word is the last one of what the box really holds.
        if (!box->isReadOnly())
            box->setText(u"Mario Rossi"_s);
        const QString text = box->text();
        const QString lastWord = text.section(u' ', -1);
        // Puts the cursor at the end without selecting anything. This makes -2, the cursor, mean
        // the same place as -1 and as the text's length, so all three must give one answer. For
        // "Mario Rossi" that is "Rossi" from 6 to 11 by word, and the whole text from 0 to 11 by
        // sentence.
        box->end(false);
        QAccessibleTextInterface* words = interfaceOf(box)->textInterface();
        ASSERT_NE(words, nullptr);
        for (const int offset : {int(text.size()), -1, -2}) {
            SCOPED_TRACE(offset);
            // -9 is neither a position in the text nor the -1 that stands for no answer, so a call
            // that leaves the two numbers unwritten is noticed.
            int start = -9, end = -9;
            EXPECT_EQ(words->textAtOffset(offset, QAccessible::WordBoundary, &start, &end), lastWord);
            EXPECT_EQ(start, text.size() - lastWord.size());
            EXPECT_EQ(end, text.size());
            EXPECT_EQ(words->textAtOffset(offset, QAccessible::SentenceBoundary, &start, &end), text);
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, text.size());
        }
    }
}

TEST(AccessibleText, WhereQtWouldSearchForEverTheItemIsTheOneThatEndsOrBeginsThere)
{
    // The offsets are plain positions in UTF-16 code units. The special -1 and -2 are not used in
    // this table: a caller has to turn them into positions before it asks itemQtCannotFind.
    struct Case {
        QString text;
        int offset;
        QAccessible::TextBoundaryType boundary;
        QString item;  // "-" where Qt finds the item itself
        int start = -1;
        int end = -1;
    };
    const QAccessible::TextBoundaryType word = QAccessible::WordBoundary;
    const QAccessible::TextBoundaryType sentence = QAccessible::SentenceBoundary;
    // Each item runs from start up to, but not including, end. "Mario. Rossi" asked at 12 gives
    // "Rossi" from 7 to 12 by word and by sentence alike, as the second sentence begins after the
    // gap. "Mario " at its end needs help by sentence but not by word. The emoji takes two code
    // units, so the end of "Mario 😀" is 8. The last row asks one past the end, which is also left
    // to Qt.
    const Case cases[] = {
        {u"Mario"_s, 5, word, u"Mario"_s, 0, 5},
        {u"Mario Rossi"_s, 11, word, u"Rossi"_s, 6, 11},
        {u"Mario Rossi"_s, 11, sentence, u"Mario Rossi"_s, 0, 11},
        {u"Via Roma 1."_s, 11, sentence, u"Via Roma 1."_s, 0, 11},
        {u"Mario. Rossi"_s, 12, word, u"Rossi"_s, 7, 12},
        {u"Mario. Rossi"_s, 12, sentence, u"Rossi"_s, 7, 12},
        {u"a.b"_s, 3, word, u"b"_s, 2, 3},
        {u"12345"_s, 5, word, u"12345"_s, 0, 5},
        {u"é"_s, 1, word, u"é"_s, 0, 1},
        {u"Mario "_s, 6, sentence, u"Mario "_s, 0, 6},
        // A text that begins with a gap, asked at its start.
        {u" "_s, 0, word, u" "_s, 0, 1},
        {u"  Rossi"_s, 0, word, u"  "_s, 0, 2},
        // Qt's own answers.
        {u"Mario "_s, 6, word, u"-"_s},
        {u"Mario 😀"_s, 8, word, u"-"_s},
        {u"Mario Rossi"_s, 5, word, u"-"_s},
        {u"Mario Rossi"_s, 0, word, u"-"_s},
        {u"Mario Rossi"_s, 11, QAccessible::CharBoundary, u"-"_s},
        {u"Mario Rossi"_s, 11, QAccessible::LineBoundary, u"-"_s},
        {u""_s, 0, word, u"-"_s},
        {u"Mario"_s, 6, word, u"-"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.offset) + " by " + std::to_string(c.boundary));
        const std::optional<app::TextItem> item = app::itemQtCannotFind(c.text, c.offset, c.boundary);
        if (c.item == u"-"_s) {
            // The item is read for the message only when the expectation fails, and in that case
            // there is one to read.
            EXPECT_FALSE(item.has_value()) << item->text.toStdString();
            continue;
        }
        // Ends the test on an empty optional, because the lines below read through it.
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->text, c.item);
        EXPECT_EQ(item->start, c.start);
        EXPECT_EQ(item->end, c.end);
    }
}

// Qt's own interface for the object `make` makes, made while the factory of ours is
// out of the way (a widget may ask for its interface while it is being set up); Qt
// keeps it for the object's life.
template <typename T>
QAccessibleInterface* qtsOwn(const std::function<T*()>& make, T*& made)
{
    // Ours is installed first, so that the factory is in a known state whether or not an earlier
    // test installed it, and it is put back before returning. The caller can then query its second
    // widget and get our interface. Take the reference through here before asking for the other
    // one, as the tests below do.
    app::installAccessibleControls();
    QAccessible::removeFactory(app::accessibleControl);
    // The object is made and asked while the factory is away. `made` is set before the query and
    // also hands the new object to the caller, who needs the widget as well as its interface.
    made = make();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(made);
    QAccessible::installFactory(app::accessibleControl);
    return face;
}

QAccessibleInterface* qtsOwn(QObject* object)
{
    // For an object that exists already. It works only if nothing has asked for the object's
    // interface yet: Qt would otherwise hand back the one it has kept. Where the making itself may
    // ask, use the form above.
    return qtsOwn<QObject>([object] { return object; }, object);
}

// The lines in which `ours` differs from `qts`, beside Qt's.
std::string differences(const QStringList& ours, const QStringList& qts)
{
    QStringList lines;
    // value() gives an empty string past the end, so surplus lines in the longer list show up
    // beside nothing. Each difference adds two lines, so the report stops after ten of them. An
    // empty result means that the two lists agree, which is what the tests expect.
    for (qsizetype i = 0; i < qMax(ours.size(), qts.size()) && lines.size() < 20; ++i) {
        if (ours.value(i) != qts.value(i))
            lines << u"ours: "_s + ours.value(i) << u"Qt's: "_s + qts.value(i);
    }
    return lines.join(u'\n').toStdString();
}

QString stateText(const QAccessible::State& s)
{
    QStringList on;
    // The state is a set of bit fields that cannot be looped over, so the ones compared are listed
    // by hand. A state that is not in this list is not compared by any test here; add it to have
    // it checked.
    const std::pair<const char*, quint64> bits[] = {
        {"disabled", s.disabled},
        {"selected", s.selected},
        {"focusable", s.focusable},
        {"focused", s.focused},
        {"pressed", s.pressed},
        {"checkable", s.checkable},
        {"checked", s.checked},
        {"readOnly", s.readOnly},
        {"defaultButton", s.defaultButton},
        {"expandable", s.expandable},
        {"expanded", s.expanded},
        {"collapsed", s.collapsed},
        {"invisible", s.invisible},
        {"offscreen", s.offscreen},
        {"editable", s.editable},
        {"multiLine", s.multiLine},
        {"passwordEdit", s.passwordEdit},
        {"selectableText", s.selectableText},
        {"hasPopup", s.hasPopup},
        {"active", s.active},
        {"searchEdit", s.searchEdit},
    };
    for (const auto& [name, value] : bits)
        if (value)
            on << QString::fromLatin1(name);
    return on.join(u',');
}

// The attribute run an assistive tool is told at each offset, from before the text
// to past its end.
QStringList runsAt(QAccessibleTextInterface* text)
{
    QStringList runs;
    // Begins at -3, one below the special offsets -2 and -1, and ends one past the text's length,
    // so that both edges of the valid range are asked. For "A4" that makes seven lines, from -3 to
    // 3.
    for (int offset = -3; offset <= text->characterCount() + 1; ++offset) {
        int start = -9, end = -9;
        const QString attributes = text->attributes(offset, &start, &end);
        runs << u"%1: %2-%3 \"%4\""_s.arg(offset).arg(start).arg(end).arg(attributes);
    }
    return runs;
}

// Every character of a line edit looks alike: one run from 0 to the text's length,
// told at every offset of the text, at its end and at the cursor (-1 and -2), and
// none outside. A screen reader builds the line it speaks from the runs.
QStringList oneRunOver(int length)
{
    QStringList runs;
    for (int offset = -3; offset <= length + 1; ++offset) {
        // The text's length itself counts as inside. For a length of 2 the offsets -2 to 2 tell
        // "0-2", while -3 and 3 tell "-1--1". An empty text still has its run, 0-0, at -2, -1 and
        // 0. The lines must be written exactly as runsAt() writes them, since the two are compared
        // as text.
        const bool inText = offset >= -2 && offset <= length;
        runs << u"%1: %2-%3 \"\""_s.arg(offset).arg(inText ? 0 : -1).arg(inText ? length : -1);
    }
    return runs;
}

// Everything else an assistive tool can ask of a text box, as lines to compare.
QStringList everythingSaid(QAccessibleInterface* face, QWidget* widget, bool withWords)
{
    QStringList lines;
    // Each answer becomes a line that begins with its question, so a difference can be read by
    // itself. The questions have to come in the same order and number for both widgets, because
    // differences() compares the lines by their index.
    lines << u"role %1 state %2 children %3"_s.arg(face->role()).arg(stateText(face->state())).arg(face->childCount());
    for (const QAccessible::Text t :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help, QAccessible::Accelerator})
        lines << u"text %1: %2"_s.arg(t).arg(face->text(t));
    // A control without actions gives "-", which cannot be mistaken for an interface that has an
    // empty list of actions.
    lines << u"actions %1"_s.arg(face->actionInterface() ? face->actionInterface()->actionNames().join(u',') : u"-"_s);
    QStringList relations;
    for (const auto& [other, relation] : face->relations())
        relations << u"%1:%2"_s.arg(int(relation)).arg(other->text(QAccessible::Name));
    lines << u"relations %1"_s.arg(relations.join(u','));
    QAccessibleTextInterface* text = face->textInterface();
    lines << u"text interface %1 editable %2"_s.arg(text != nullptr).arg(face->editableTextInterface() != nullptr);
    if (!text)
        return lines;
    const int count = text->characterCount();
    int s = -9, e = -9;
    text->selection(0, &s, &e);
    lines << u"count %1 cursor %2 selections %3 selection %4-%5 all \"%6\""_s.arg(count)
                 .arg(text->cursorPosition())
                 .arg(text->selectionCount())
                 .arg(s)
                 .arg(e)
                 .arg(text->text(0, count));
    // The rectangles are told in screen coordinates and the two widgets compared sit at different
    // places in the window. Taking away each widget's own origin leaves only the place inside it,
    // which must be the same for both.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    for (int offset = -1; offset <= count + 1; ++offset) {
        const QRect r = text->characterRect(offset);
        lines << (r.isValid() ? u"rect %1: %2,%3 %4x%5"_s.arg(offset)
                                    .arg(r.x() - origin.x())
                                    .arg(r.y() - origin.y())
                                    .arg(r.width())
                                    .arg(r.height())
                              : u"rect %1: none"_s.arg(offset));
    }
    // Walks along the middle of the widget in steps of 7 pixels, from 5 to the left of it to 5 to
    // the right, so that points outside are asked as well.
    for (int x = -5; x <= widget->width() + 5; x += 7)
        lines << u"offset at %1: %2"_s.arg(x).arg(text->offsetAtPoint(origin + QPoint(x, widget->height() / 2)));
    if (!withWords)
        return lines;
    const std::pair<const char*, QAccessible::TextBoundaryType> boundaries[] = {
        {"char", QAccessible::CharBoundary},         {"word", QAccessible::WordBoundary},
        {"sentence", QAccessible::SentenceBoundary}, {"paragraph", QAccessible::ParagraphBoundary},
        {"line", QAccessible::LineBoundary},         {"none", QAccessible::NoBoundary},
    };
    const QString all = text->text(0, count);
    for (const auto& [name, boundary] : boundaries) {
        for (int offset = -2; offset <= count + 1; ++offset) {
            QString said = text->textBeforeOffset(offset, boundary, &s, &e);
            lines << u"before %1 %2: \"%3\" %4-%5"_s.arg(QString::fromLatin1(name)).arg(offset).arg(said).arg(s).arg(e);
            said = text->textAfterOffset(offset, boundary, &s, &e);
            lines << u"after %1 %2: \"%3\" %4-%5"_s.arg(QString::fromLatin1(name)).arg(offset).arg(said).arg(s).arg(e);
            // Where Qt would never answer, the reference is not asked: the item is
            // checked by the table above.
            const int asked = offset == -2 ? text->cursorPosition() : offset == -1 ? int(all.size()) : offset;
            // With the cursor at 3 in "Mario Rossi", the word at -2 is asked at 3 and compared,
            // while the word at -1 is asked at 11 and left out. Both widgets hold the same text
            // and cursor, so the same lines are left out of both lists. A password field is asked
            // at every offset.
            if (face->state().passwordEdit || !app::itemQtCannotFind(all, asked, boundary)) {
                said = text->textAtOffset(offset, boundary, &s, &e);
                lines << u"at %1 %2: \"%3\" %4-%5"_s.arg(QString::fromLatin1(name)).arg(offset).arg(said).arg(s).arg(e);
            }
        }
    }
    return lines;
}

TEST(AccessibleText, ALineEditAnswersEverythingElseAsQtsOwnInterface)
{
    struct Setup {
        const char* what;
        // Applied in turn to the reference and to ours, so a setup must depend on nothing but the
        // line edit it is given.
        std::function<void(QLineEdit&)> apply;
    };
    const Setup setups[] = {
        {"two words, cursor inside",
         [](QLineEdit& e) {
             e.setText(u"Mario Rossi"_s);
             e.setCursorPosition(3);
         }},
        {"a selection",
         [](QLineEdit& e) {
             e.setText(u"Mario Rossi"_s);
             // The second number is a length, so 2 and 5 select from 2 to 7.
             e.setSelection(2, 5);
         }},
        {"a selection made backwards",
         [](QLineEdit& e) {
             e.setText(u"Via Roma 1"_s);
             // A negative length selects towards the start: from 8 back to 4, which is "Roma", and
             // the cursor ends up at the left edge of the selection.
             e.setSelection(8, -4);
         }},
        {"sentences and a leading gap",
         [](QLineEdit& e) {
             e.setText(u" Via Roma 1. Scala B"_s);
             e.setCursorPosition(0);
         }},
        {"empty", [](QLineEdit& e) { e.clear(); }},
        {"characters of two code units",
         [](QLineEdit& e) {
             // The emoji takes two code units, so positions and visible characters no longer
             // match: the text has nine units. The cursor at 1 stands just before the pair.
             e.setText(u"é😀 città"_s);
             e.setCursorPosition(1);
         }},
        {"right-aligned",
         [](QLineEdit& e) {
             e.setText(u"+39 333"_s);
             e.setAlignment(Qt::AlignRight);
         }},
        {"centred and read-only",
         [](QLineEdit& e) {
             e.setText(u"A4"_s);
             e.setAlignment(Qt::AlignCenter);
             e.setReadOnly(true);
         }},
        {"scrolled",
         [](QLineEdit& e) {
             // Much longer than the 120 pixels given to the field. With the cursor at the end the
             // text is scrolled, and its first characters lie to the left of the visible part.
             e.setText(u"www.example.org/una/pagina/molto/lunga"_s);
             e.end(false);
         }},
        {"a placeholder and a hint",
         [](QLineEdit& e) {
             e.clear();
             e.setPlaceholderText(u"Nome"_s);
             e.setToolTip(u"Indicare il nome"_s);
         }},
        {"a name and a description",
         [](QLineEdit& e) {
             e.setAccessibleName(u"Cap"_s);
             e.setAccessibleDescription(u"Indicare il CAP"_s);
         }},
        {"a password",
         [](QLineEdit& e) {
             e.setText(u"segreto"_s);
             e.setEchoMode(QLineEdit::Password);
         }},
    };
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.what);
        // Side by side in one window, which is active or not for both.
        QWidget window;
        window.setGeometry(40, 40, 200, 100);
        auto* elsewhere = new QPushButton(u"OK"_s, &window);  // holds the focus
        auto* reference = new QLineEdit(&window);
        auto* ours = new QLineEdit(&window);
        // The two differ only in their height in the window. With the same size and left edge they
        // scroll and align their text alike, so the rectangles can be compared.
        reference->setGeometry(10, 10, 120, 24);
        ours->setGeometry(10, 50, 120, 24);
        elsewhere->move(140, 10);
        QAccessibleInterface* qts = qtsOwn(reference);
        QAccessibleInterface* mine = QAccessible::queryAccessibleInterface(ours);
        // Through the dereferenced pointers typeid gives the real classes of the two interfaces.
        // Were they the same, the test would compare an interface with its own kind and pass
        // without proving anything.
        ASSERT_NE(typeid(*qts), typeid(*mine)) << "the reference is Qt's own";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Only one widget can hold the focus, so neither of the two may have it: their states
        // would differ by "focused" alone.
        elsewhere->setFocus();
        setup.apply(*reference);
        setup.apply(*ours);
        Watchdog dog(std::string(setup.what) + ": Qt's own words");
        EXPECT_EQ(differences(everythingSaid(mine, ours, true), everythingSaid(qts, reference, true)), "");
        // Qt's own tells an empty run at each offset, and the last character is not heard.
        EXPECT_EQ(runsAt(mine->textInterface()).join(u'\n').toStdString(),
                  oneRunOver(int(ours->text().size())).join(u'\n').toStdString());
    }
}

TEST(AccessibleText, ASpinBoxAnswersItsWordsAndEverythingElseAsQtsOwn)
{
    // The print dialog's copies and pages, where a number typed ends the text.
    struct Setup {
        const char* what;
        // A function that makes the box, and not one that changes a finished box, because setting
        // up a spin box may already ask for its interface. The reference has to be made from the
        // start with our factory away.
        std::function<QAbstractSpinBox*(QWidget*)> make;
    };
    const Setup setups[] = {
        {"whole numbers",
         [](QWidget* parent) {
             auto* box = new QSpinBox(parent);
             box->setRange(1, 999);
             box->setValue(12);
             return static_cast<QAbstractSpinBox*>(box);
         }},
        {"with a suffix",
         [](QWidget* parent) {
             auto* box = new QSpinBox(parent);
             // The suffix is part of the text that is read out, so the last word here is "copie"
             // and not the number.
             box->setSuffix(u" copie"_s);
             box->setValue(3);
             return static_cast<QAbstractSpinBox*>(box);
         }},
        {"decimals",
         [](QWidget* parent) {
             auto* box = new QDoubleSpinBox(parent);
             box->setDecimals(2);
             box->setSingleStep(0.25);
             box->setValue(2.5);
             return static_cast<QAbstractSpinBox*>(box);
         }},
    };
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.what);
        QWidget window;
        window.setGeometry(40, 40, 200, 100);
        auto* elsewhere = new QPushButton(u"OK"_s, &window);
        QAbstractSpinBox* reference = nullptr;
        // The reference is built inside qtsOwn(). The second box is built after it returns, when
        // our factory is back in place. Swapping the two makings is harmless only as long as each
        // is made under the right factory.
        QAccessibleInterface* qts = qtsOwn<QAbstractSpinBox>([&] { return setup.make(&window); }, reference);
        QAbstractSpinBox* ours = setup.make(&window);
        reference->setGeometry(10, 10, 90, 24);
        ours->setGeometry(10, 50, 90, 24);
        elsewhere->move(120, 10);
        QAccessibleInterface* mine = QAccessible::queryAccessibleInterface(ours);
        ASSERT_NE(typeid(*qts), typeid(*mine)) << "the reference is Qt's own";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        elsewhere->setFocus();

        // The range, the step and the current value come from a separate interface that
        // everythingSaid() does not ask, so they are added to its lines.
        const auto values = [](QAccessibleInterface* face) {
            QAccessibleValueInterface* value = face->valueInterface();
            if (!value)
                return QStringList{u"no value interface"_s};
            return QStringList{u"value %1 from %2 to %3 by %4"_s.arg(
                value->currentValue().toString(), value->minimumValue().toString(), value->maximumValue().toString(),
                value->minimumStepSize().toString())};
        };
        {
            // This block ends the first watchdog before the next one starts, so each group of
            // questions has the full limit and is named in the message if it freezes.
            Watchdog dog(std::string(setup.what) + ": Qt's own words");
            EXPECT_EQ(differences(everythingSaid(mine, ours, true) + values(mine),
                                  everythingSaid(qts, reference, true) + values(qts)),
                      "");
            EXPECT_EQ(runsAt(mine->textInterface()).join(u'\n').toStdString(),
                      oneRunOver(mine->textInterface()->characterCount()).join(u'\n').toStdString());
        }
        // Where Qt would search for ever: the number at the end of the text.
        Watchdog dog(std::string(setup.what) + ": the number at the end");
        QAccessibleTextInterface* text = mine->textInterface();
        int start = -9, end = -9;
        const QString all = text->text(0, text->characterCount());
        const QString item = text->textAtOffset(int(all.size()), QAccessible::WordBoundary, &start, &end);
        // The expected word is cut from the text the interface itself gives, which also holds for
        // a decimal sign that depends on the locale.
        EXPECT_EQ(item, all.section(u' ', -1));
        EXPECT_EQ(end, all.size());
        // Writing through either interface does the same.
        mine->valueInterface()->setCurrentValue(7);
        qts->valueInterface()->setCurrentValue(7);
        EXPECT_EQ(ours->text(), reference->text());
        // Puts a digit before what is there, as an assistive tool may. The result is not spelled
        // out: a spin box may accept or correct it, and what counts is that both boxes end with
        // the same text.
        mine->editableTextInterface()->insertText(0, u"1"_s);
        qts->editableTextInterface()->insertText(0, u"1"_s);
        EXPECT_EQ(ours->text(), reference->text());
    }
}

TEST(AccessibleText, WritingThroughTheInterfaceDoesWhatQtsOwnDoes)
{
    QLineEdit reference(u"Mario Rossi"_s);
    QLineEdit ours(u"Mario Rossi"_s);
    QAccessibleInterface* qts = qtsOwn(&reference);
    QAccessibleInterface* mine = QAccessible::queryAccessibleInterface(&ours);
    ASSERT_NE(typeid(*qts), typeid(*mine)) << "the reference is Qt's own";
    // The limit makes the steps below meet it: "Mario Rossi" has 11 characters and inserting
    // "Paolo " would make 17, while "Anna Bianchi di Roma" has 20. Both boxes have to treat the
    // excess alike.
    for (QLineEdit* e : {&reference, &ours})
        e->setMaxLength(14);
    // The steps build on each other: each one works on the text, cursor and selection that the one
    // before it left behind. Changing the order or removing a step changes what the later ones
    // test.
    const std::function<void(QAccessibleInterface*)> steps[] = {
        [](QAccessibleInterface* f) { f->editableTextInterface()->insertText(6, u"Paolo "_s); },
        [](QAccessibleInterface* f) { f->editableTextInterface()->deleteText(0, 3); },
        [](QAccessibleInterface* f) { f->editableTextInterface()->replaceText(1, 4, u"XYZ"_s); },
        [](QAccessibleInterface* f) { f->setText(QAccessible::Value, u"Anna Bianchi di Roma"_s); },
        [](QAccessibleInterface* f) { f->textInterface()->setSelection(0, 2, 5); },
        [](QAccessibleInterface* f) { f->textInterface()->setCursorPosition(1); },
        [](QAccessibleInterface* f) { f->textInterface()->scrollToSubstring(3, 6); },
        [](QAccessibleInterface* f) { f->textInterface()->addSelection(1, 3); },
        [](QAccessibleInterface* f) { f->textInterface()->removeSelection(0); },
        [](QAccessibleInterface* f) { f->setText(QAccessible::Name, u"Nome"_s); },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i](qts);
        steps[i](mine);
        // Cursor and selection are compared as well as the text, since two ways of writing can
        // give the same text and still leave the cursor in different places. The index in the
        // trace tells which step parted them.
        EXPECT_EQ(ours.text(), reference.text());
        EXPECT_EQ(ours.cursorPosition(), reference.cursorPosition());
        EXPECT_EQ(ours.selectedText(), reference.selectedText());
        EXPECT_EQ(ours.accessibleName(), reference.accessibleName());
    }

    // A validator refuses what it does not accept, through either interface.
    for (QLineEdit* e : {&reference, &ours}) {
        // The starting text is valid and is set before the validator is in place.
        e->setText(u"12"_s);
        e->setValidator(new QIntValidator(0, 99, e));
    }
    // Letters, a number in the range, a number above it and an empty text. The box is not reset
    // between them, so a refused text is tested against what the one before it left.
    for (const QString& typed : {u"abc"_s, u"7"_s, u"123"_s, u""_s}) {
        qts->setText(QAccessible::Value, typed);
        mine->setText(QAccessible::Value, typed);
        EXPECT_EQ(ours.text(), reference.text()) << typed.toStdString();
    }
}

TEST(AccessibleText, AFieldWrittenByAnAssistiveToolKeepsOnlyTheFirstLine)
{
    // This test has no reference and does not go through qtsOwn(), so it installs the factory
    // itself and does not rely on an earlier test.
    app::installAccessibleControls();
    // As a paste does: a line break would split the data file's line.
    app::LineField field(u"Rossi"_s);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&field);
    // Everything from the break on is dropped, "Paolo " included, and only "Mario" goes in before
    // "Rossi".
    face->editableTextInterface()->insertText(0, u"Mario\nPaolo "_s);
    EXPECT_EQ(field.text(), u"MarioRossi"_s);
    // Replaces the first five characters, "Mario", by "Anna". What was already in the field after
    // them stays, so the cut applies to the new text only.
    face->editableTextInterface()->replaceText(0, 5, u"Anna\r\nX"_s);
    EXPECT_EQ(field.text(), u"AnnaRossi"_s);
    // A carriage return alone ends the line too, as "\n" and "\r\n" do above.
    face->setText(QAccessible::Value, u"Bianchi\rVerdi"_s);
    EXPECT_EQ(field.text(), u"Bianchi"_s);
}

TEST(AccessibleText, AComboBoxIsNamedByItsNameAndAnswersEverythingElseAsQtsOwn)
{
    QWidget window;
    window.setGeometry(40, 40, 200, 100);
    auto* reference = new QComboBox(&window);
    auto* ours = new app::LabelledComboBox(&window);
    // Both interfaces are taken before the combo boxes become editable or have any items. The
    // answers below must therefore come from the combo box as it is when asked, not as it was when
    // its interface was made.
    QAccessibleInterface* qts = qtsOwn(reference);
    QAccessibleInterface* mine = QAccessible::queryAccessibleInterface(ours);
    ASSERT_NE(typeid(*qts), typeid(*mine)) << "the reference is Qt's own";
    int top = 10;
    for (QComboBox* combo : {reference, static_cast<QComboBox*>(ours)}) {
        // Comes first, because it creates the edit part that setCurrentText then writes into.
        combo->setEditable(true);
        for (int i = 1; i <= 6; ++i)
            combo->addItem(QString::number(i));
        combo->setCurrentText(u"6"_s);
        combo->setAccessibleName(u"Righe per pagina"_s);
        combo->setAccessibleDescription(u"Numero di righe"_s);
        combo->setGeometry(10, top, 60, 24);
        top += 40;
    }
    auto* elsewhere = new QPushButton(u"OK"_s, &window);  // holds the focus
    elsewhere->move(100, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    elsewhere->setFocus();
    // The name is checked here by itself and left out of the comparison below, because it is where
    // ours is meant to differ from Qt's.
    EXPECT_EQ(mine->text(QAccessible::Name), u"Righe per pagina"_s);

    const auto asked = [](QAccessibleInterface* face, QComboBox& combo) {
        QStringList lines;
        lines << u"role %1 state %2"_s.arg(face->role()).arg(stateText(face->state()));
        for (const QAccessible::Text t : {QAccessible::Description, QAccessible::Value, QAccessible::Help})
            lines << u"text %1: %2"_s.arg(t).arg(face->text(t));
        lines << u"children %1"_s.arg(face->childCount());
        // Goes from -1 to the count, so one index on either side of the valid ones is asked as
        // well.
        for (int i = -1; i <= face->childCount(); ++i) {
            QAccessibleInterface* child = face->child(i);
            // A child is told by its part in the combo box, since the two boxes have different
            // child objects. The index it gives back for the child is written beside it, which
            // shows whether child() and indexOfChild() agree; -9 stands for no child to ask about.
            lines << u"child %1: %2 back %3"_s.arg(i)
                         .arg(child == nullptr                      ? u"none"_s
                              : child->object() == combo.view()     ? u"list"_s
                              : child->object() == combo.lineEdit() ? u"edit"_s
                                                                    : u"other"_s)
                         .arg(child ? face->indexOfChild(child) : -9);
        }
        QAccessibleInterface* focus = face->focusChild();
        lines << u"focus child %1"_s.arg(focus && focus->object() == combo.lineEdit() ? u"edit"_s : u"other"_s);
        lines << u"child at edit %1"_s.arg(face->childAt(5, 5) != nullptr);
        QAccessibleActionInterface* actions = face->actionInterface();
        // The keys of the actions are not among these lines, because they differ from Qt's; they
        // are tried out further down.
        for (const QString& action : actions->actionNames())
            lines << u"action %1: %2"_s.arg(action, actions->localizedActionDescription(action));
        QStringList relations;
        for (const auto& [other, relation] : face->relations())
            relations << u"%1:%2"_s.arg(int(relation)).arg(other->text(QAccessible::Name));
        lines << u"relations %1"_s.arg(relations.join(u','));
        return lines;
    };
    EXPECT_EQ(differences(asked(mine, *ours), asked(qts, *reference)), "");

    // Its action opens and closes the list, as Qt's does.
    mine->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(ours->view()->isVisible());
    EXPECT_TRUE(mine->state().expanded);
    mine->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press action works as a switch: the list was open, so pressing closes it.
    EXPECT_FALSE(ours->view()->isVisible());

    // The key it names for both opens the list: Qt's own names Down, which only
    // steps to the next value.
    QAccessibleActionInterface* actions = mine->actionInterface();
    const QStringList keys = actions->keyBindingsForAction(QAccessibleActionInterface::showMenuAction());
    // Stops the test unless there is exactly one key, as keys[0] is read from here on.
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), keys);
    EXPECT_EQ(mine->text(QAccessible::Accelerator), keys[0]);
    // The key is given as text for the user to hear. It is turned back into a key and pressed
    // below, which proves that the words name a key that works.
    const QKeySequence named = QKeySequence::fromString(keys[0], QKeySequence::NativeText);
    ASSERT_EQ(named.count(), 1) << keys[0].toStdString();
    // Index 2 is the item "3", because the items are numbered from 1.
    ours->setCurrentIndex(2);
    QTest::keyClick(ours->lineEdit(), Qt::Key_Down);
    EXPECT_FALSE(ours->view()->isVisible());
    EXPECT_EQ(ours->currentText(), u"4"_s) << "Down steps from 3 to 4";
    QTest::keyClick(ours->lineEdit(), named[0].key(), named[0].keyboardModifiers());
    EXPECT_TRUE(ours->view()->isVisible()) << keys[0].toStdString();
    // Leaves no open list behind for the tests that follow.
    ours->hidePopup();
}

// The page format is fixed: the field that shows "A4" takes no text from an
// assistive tool, as it takes none from the keyboard; the other fields do.
TEST_F(WindowTest, TheReadOnlyPageFormatTakesNoTextFromAnAssistiveTool)
{
    start();
    // Five ways of writing, each applied to the read-only field and to an ordinary one. To cover
    // another way of writing, add a row; it must change a field that holds "A4", or the check on
    // the title fails.
    const std::pair<const char*, std::function<void(QAccessibleInterface*)>> writes[] = {
        {"insertText", [](QAccessibleInterface* f) { f->editableTextInterface()->insertText(0, u"3"_s); }},
        {"deleteText", [](QAccessibleInterface* f) { f->editableTextInterface()->deleteText(0, 1); }},
        {"replaceText", [](QAccessibleInterface* f) { f->editableTextInterface()->replaceText(0, 2, u"A3"_s); }},
        {"setTextContents",
         [](QAccessibleInterface* f) {
             // Replaces the whole text, whatever its length, by asking the field for its number of
             // characters.
             f->editableTextInterface()->replaceText(0, f->textInterface()->characterCount(), u"A3"_s);
         }},
        {"Value", [](QAccessibleInterface* f) { f->setText(QAccessible::Value, u"A3"_s); }},
    };
    QLineEdit* format = child<QLineEdit>(u"txta4"_s);
    QLineEdit* title = field(0);
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        // Puts the title back to "A4" before each write, so both fields start alike. The title
        // then shows that the write really does something, as when "3" is inserted at 0. Without
        // it, a write with no effect on any field would pass as a refusal.
        title->setText(u"A4"_s);
        write(QAccessible::queryAccessibleInterface(format));
        write(QAccessible::queryAccessibleInterface(title));
        EXPECT_EQ(format->text(), u"A4"_s);
        EXPECT_NE(title->text(), u"A4"_s) << "a field that takes typing takes this too";
    }
}

}  // namespace
