#pragma once

#include <QClipboard>
#include <QLineEdit>

class QMenu;

namespace app {

// A one-line text box, as the window's fields and the editable part of its combo
// boxes have always been: text pasted or dropped into it keeps only what comes
// before its first line break (CR or LF). A line break in a field would end up in
// the data file, where it splits the value's line and shifts every later value.
class LineField final : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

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
};

}  // namespace app
