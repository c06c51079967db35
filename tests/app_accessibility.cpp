// What a screen reader hears of the window, asked through Qt's accessibility
// interface as an assistive tool asks it: the name and description of each
// control, and the label that goes with it.

#include "main_window.h"
#include "scripted_ui.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_window = std::make_unique<app::MainWindow>(m_ui, m_dir.path());
        m_window->form_load();
    }

    QWidget* widget(const QString& name)
    {
        auto* found = m_window->findChild<QWidget*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    static QAccessibleInterface* interfaceOf(QWidget* widget)
    {
        QAccessibleInterface* face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        EXPECT_NE(face, nullptr);
        return face;
    }

    static QString said(QWidget* widget, QAccessible::Text what)
    {
        QAccessibleInterface* face = interfaceOf(widget);
        return face ? face->text(what) : QString();
    }

    // The labels the interface names as labelling `widget`.
    static QStringList labelsOf(QWidget* widget)
    {
        QStringList labels;
        QAccessibleInterface* face = interfaceOf(widget);
        if (!face)
            return labels;
        for (const auto& [other, relation] : face->relations(QAccessible::Label))
            labels << other->text(QAccessible::Name);
        return labels;
    }

    QTemporaryDir m_dir;
    ScriptedUserInterface m_ui;
    std::unique_ptr<app::MainWindow> m_window;
};

struct Control {
    const char* object;
    // The name, through the control's own interface or, for the combo boxes, through
    // their edit part, where the focus is: on Linux Qt gives an editable combo box its
    // text as name and tells its label by the relation.
    const char* name;
    const char* description;
    const char* label;  // the caption of the label linked to it; none for the logos
};

const Control kControls[] = {
    {"txtCampo_0", "Titolo", "Indicare, se preferito, Dott., Rag, ecc.", "Titolo:"},
    {"txtCampo_1", "Nome", "Indicare il nome (od i nomi: p.e.: Mario e Maria...)", "Nome:"},
    {"txtCampo_2", "Cognome", "Indicare il cognome", "Cognome:"},
    {"txtCampo_3", "Incarico", "Indicare l'eventuale incarico (Presidente circolo...)", "Incarico:"},
    {"txtCampo_4", "Indirizzo", "Indicare l'indirizzo: Via e numero civico", "Indirizzo:"},
    {"txtCampo_5", "Cap", "Indicare il CAP", "Cap/Città:"},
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
    {"imgCG", "Logo del mio sito: www.example.org", nullptr, nullptr},
    {"imgCN", "Logo dei miei pacchetti inerenti il camper", nullptr, nullptr},
    {"cmdCarica", "Carica", "Carica i dati personali già salvati su file.", nullptr},
    {"cmdSalva", "Salva", "Salva i dati personali su file.", nullptr},
    {"cmdHelp", "Help", "Help, Istruzioni", nullptr},
    {"cmdStampa", "Stampa", "Stampa i biglietti (colonne per righe per pagina)", nullptr},
    {"cmdEsci", "Esci", "Fine, uscita dal programma", nullptr},
};

TEST_F(Accessibility, EveryControlHasTheNameAUserWouldSayAndItsHintAsDescription)
{
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.object);
        QWidget* control = widget(QString::fromUtf8(c.object));
        auto* combo = qobject_cast<QComboBox*>(control);
        EXPECT_EQ(said(combo ? combo->lineEdit() : control, QAccessible::Name), QString::fromUtf8(c.name));
#if !defined(Q_OS_UNIX)
        EXPECT_EQ(said(control, QAccessible::Name), QString::fromUtf8(c.name));
#endif
        if (c.description) {
            EXPECT_EQ(said(control, QAccessible::Description), QString::fromUtf8(c.description));
        }
        // The frame's caption labels every control in it too.
        const QStringList labels = labelsOf(control);
        if (c.label) {
            EXPECT_TRUE(labels.contains(QString::fromUtf8(c.label))) << labels.join(u" | "_s).toStdString();
        }
    }
}

TEST_F(Accessibility, EveryControlThatTakesTheFocusIsNamed)
{
    // Whatever takes the focus, a later control too, says something.
    for (QWidget* control : m_window->findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isEnabled())
            continue;
        SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
        EXPECT_FALSE(said(control, QAccessible::Name).isEmpty());
    }
}

TEST_F(Accessibility, TheFocusedControlSaysItsName)
{
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QApplication::setActiveWindow(m_window.get());

    // Tab through the window as a user would; the combo boxes keep the focus in their
    // edit part, which must say the box's name.
    QStringList heard;
    for (int step = 0; step < 14; ++step) {
        QWidget* focus = QApplication::focusWidget();
        QString name = said(focus, QAccessible::Name);
#if defined(Q_OS_UNIX)
        // A combo box's name is its text here; the reader says the label it is linked to.
        if (interfaceOf(focus)->role() == QAccessible::ComboBox)
            name = labelsOf(focus).value(0).chopped(1);
#endif
        heard << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QStringList expected = {u"Titolo"_s, u"Nome"_s, u"Cognome"_s, u"Incarico"_s, u"Indirizzo"_s, u"Cap"_s,
                                  u"Città"_s, u"Telefono"_s, u"Cell."_s, u"E-mail"_s, u"Sito"_s,
                                  u"Formato della pagina"_s, u"Righe per pagina"_s, u"Colonne per pagina"_s};
    EXPECT_EQ(heard.join(u'|').toStdString(), expected.join(u'|').toStdString());
}

}  // namespace
