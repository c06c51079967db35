#include "line_field.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <optional>

namespace app {

namespace {

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

}  // namespace

QString LineField::firstLine(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return text.left(i);
    }
    return text;
}

void LineField::pasteFirstLine(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (!hasLineBreak(pasted)) {
        // Qt's own paste, undo step and all.
        if (mode == QClipboard::Clipboard)
            paste();
        else
            insert(pasted);
        return;
    }
    insert(firstLine(pasted));  // replaces the selection, as a paste does
}

QMenu* LineField::createContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    // Qt's menu names its actions only by their texts; Paste is the one that shows
    // Qt's own (translated) caption for it.
    const QString pasteCaption = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != pasteCaption)
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { pasteFirstLine(); });
    }
    return menu;
}

namespace {

// The character a key types: its text when that is one character (a pair of code
// units included). An arrow, Home, End or Insert comes without text, and Delete (with
// Shift it cuts, with Ctrl it deletes a word) with DEL under X11, an editing key as
// everywhere else: none of them types a character.
std::optional<char32_t> typedCharacter(const QString& typed)
{
    const bool pair = typed.size() == 2 && typed.at(0).isHighSurrogate() && typed.at(1).isLowSurrogate();
    if ((typed.size() != 1 && !pair) || typed == QStringView(u"\x7f"))
        return std::nullopt;
    return pair ? QChar::surrogateToUcs4(typed.at(0), typed.at(1)) : char32_t(typed.at(0).unicode());
}

}  // namespace

void LineField::keyPressEvent(QKeyEvent* event)
{
    if (const std::optional<char32_t> c = typedCharacter(event->text()); c && !accepts(*c)) {
        event->accept();  // swallowed: nothing goes in, and no one else takes the key
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteFirstLine();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineField::mouseReleaseEvent(QMouseEvent* event)
{
    // Under X11 the middle button pastes the selection of another program.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly() &&
        hasLineBreak(clipboard->text(QClipboard::Selection))) {
        deselect();
        pasteFirstLine(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LineField::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void LineField::dropEvent(QDropEvent* event)
{
    const QMimeData* dropped = event->mimeData();
    if (!dropped || !dropped->hasText() || !hasLineBreak(dropped->text())) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData firstOnly;
    firstOnly.setText(firstLine(dropped->text()));
    QDropEvent copy(event->position(), event->possibleActions(), &firstOnly, event->buttons(), event->modifiers(),
                    event->type());
    copy.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&copy);
    event->setDropAction(copy.dropAction());
    event->setAccepted(copy.isAccepted());
}

void LineField::inputMethodEvent(QInputMethodEvent* event)
{
    // A letter composed with a dead key or chosen in an input method arrives as a
    // commit, not as a key: the rule takes it one character at a time, as if typed.
    const QString committed = event->commitString();
    if (committed.isEmpty()) {  // a text still being composed: nothing goes in yet
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QString kept;
    for (const char32_t c : committed.toUcs4()) {
        if (!m_rule || m_rule(c, text() + kept))
            kept += QString::fromUcs4(&c, 1);
    }
    kept = firstLine(kept);
    if (kept != committed)
        event->setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(event);
}

}  // namespace app
