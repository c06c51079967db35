/*
 * An event filter on each button turns its unambiguous shortcut event straight into a click, ahead
 * of Qt's own handling.
 */
#include "access_keys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcutEvent>

namespace app {

namespace {

class ClickAtOnce final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Two buttons with the same key: Qt moves the focus between them instead.
        if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return false;
        button->click();
        // Passed on, the event would make the button click a second time.
        return true;
    }
};

}  // namespace

void pressAtOnce(QAbstractButton& button)
{
    // The button, as parent, deletes its filter.
    button.installEventFilter(new ClickAtOnce(&button));
}

void pressAtOnceInside(QWidget& dialog)
{
    // The search is recursive, so buttons in nested widgets count too.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        pressAtOnce(*button);
}

}  // namespace app
