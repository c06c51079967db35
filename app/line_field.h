#pragma once

#include <QClipboard>
#include <QLineEdit>

#include <functional>

class QMenu;

namespace app {

// A one-line text box, as the window's fields and the editable part of its combo
// boxes have always been, and the one place that decides what goes into it:
// - text pasted or dropped into it keeps only what comes before its first line
//   break (CR or LF): a line break in a field would end up in the data file, where
//   it splits the value's line and shifts every later value;
// - a character typed, or composed in an input method, goes in only when the box's
//   character rule accepts it (the key filter of the postcode and telephone fields).
//   Pasted and dropped text, and text the program sets, is not typed: the rule does
//   not see it.
class LineField final : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    // Whether character `c`, typed into the box whose whole text is `text`, goes in.
    using CharacterRule = std::function<bool(char32_t c, const QString& text)>;
    // None (the default): every character goes in.
    void setCharacterRule(CharacterRule rule) { m_rule = std::move(rule); }
    // What the rule says of `c` typed now.
    bool accepts(char32_t c) const { return !m_rule || m_rule(c, text()); }

    // `text` up to its first CR or LF.
    static QString firstLine(const QString& text);

    // Pastes the first line of the clipboard (or of the X11 selection), as Ctrl+V,
    // Shift+Insert, the context menu and the middle button do.
    void pasteFirstLine(QClipboard::Mode mode = QClipboard::Clipboard);
    // The standard context menu, its Paste taking the first line too. The caller owns it.
    QMenu* createContextMenu();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    CharacterRule m_rule;
};

}  // namespace app
