#include "accessible_names.h"

#include "data_file.h"
#include "main_window.h"
#include "window_texts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace app {

namespace {

// What a screen reader says for each field: its label's caption without the colon.
// "Cap/Città:" labels two fields, which get a name each.
constexpr const char* kFieldNames[data::kFieldCount] = {
    "Titolo", "Nome", "Cognome", "Incarico", "Indirizzo", "Cap", "Città", "Telefono", "Cell.", "E-mail", "Sito",
};

// The field each of lblDesc(0) to lblDesc(9) stands beside (the label indexes do
// not follow the fields': lblDesc(5) labels the role, lblDesc(3) the address).
// "Cap/Città:" (lblDesc(4)) stands beside two fields and is linked to neither: a
// screen reader says a linked label instead of the field's name, and both fields
// would be "Cap/Città:", or one of them.
constexpr int kNoField = -1;
constexpr int kLabelledField[kDescLabelCount] = {
    data::kTitle, data::kFirstNames, data::kSurname, data::kStreetAddress, kNoField,
    data::kRole,  data::kLandline,   data::kMobile,  data::kEmail,         data::kWebSite,
};

template <typename T = QWidget>
T* control(QWidget& window, const QString& name)
{
    return window.findChild<T*>(name);
}

void name(QWidget* widget, const QString& accessibleName, const QString& description = {})
{
    if (!widget)
        return;
    widget->setAccessibleName(accessibleName);
    if (!description.isEmpty())
        widget->setAccessibleDescription(description);
    // The box itself has the focus (LabelledComboBox says its name); its edit part
    // and its list, which a screen reader reaches from it, say the name too.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (combo->lineEdit())
            name(combo->lineEdit(), accessibleName, description);
        if (combo->view())
            name(combo->view(), accessibleName, description);
    }
}

void link(QWidget& window, const QString& label, QWidget* buddy)
{
    if (auto* l = control<QLabel>(window, label); l && buddy)
        l->setBuddy(buddy);
}

}  // namespace

void describeForScreenReaders(QWidget& window)
{
    for (int i = 0; i < data::kFieldCount; ++i)
        name(control(window, QStringLiteral("txtCampo_%1").arg(i)), QString::fromUtf8(kFieldNames[i]),
             QString::fromUtf8(texts::kFieldHints[i]));
    for (int label = 0; label < kDescLabelCount; ++label) {
        if (kLabelledField[label] != kNoField)
            link(window, QStringLiteral("lblDesc_%1").arg(label),
                 control(window, QStringLiteral("txtCampo_%1").arg(kLabelledField[label])));
    }

    const auto withoutColon = [](const char* caption) { return QString::fromUtf8(caption).chopped(1); };
    name(control(window, QStringLiteral("txta4")), withoutColon(texts::kFormato), QString::fromUtf8(texts::kA4Hint));
    name(control(window, QStringLiteral("cmbRighe")), withoutColon(texts::kRighe),
         QString::fromUtf8(texts::kRigheHint));
    name(control(window, QStringLiteral("cmbColonne")), withoutColon(texts::kColonne),
         QString::fromUtf8(texts::kColonneHint));
    link(window, QStringLiteral("lblFormato"), control(window, QStringLiteral("txta4")));
    link(window, QStringLiteral("lblRighe"), control(window, QStringLiteral("cmbRighe")));
    link(window, QStringLiteral("lblColonne"), control(window, QStringLiteral("cmbColonne")));

    // The logos are pictures: their hints say what they show.
    name(control(window, QStringLiteral("imgCG")), QString::fromUtf8(texts::kLogoCGHint));
    name(control(window, QStringLiteral("imgCN")), QString::fromUtf8(texts::kLogoCNHint));
    // "?" is no word to say: the button is the help.
    name(control(window, QStringLiteral("cmdHelp")), QStringLiteral("Help"), QString::fromUtf8(texts::kHelpHint));
}

}  // namespace app
