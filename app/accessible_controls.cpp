#include "accessible_controls.h"

#include "line_field.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QValidator>

#include <memory>

namespace app {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QTextBoundaryFinder::BoundaryReasons kItemEdge =
    QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;

// Qt's own line edit interface, written again with its public parts: Qt's class is
// not exported. Only the words and sentences that Qt cannot find differ.
class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        addControllingSignal(u"textChanged(const QString&)"_s);
        addControllingSignal(u"returnPressed()"_s);
    }

    QLineEdit* lineEdit() const { return static_cast<QLineEdit*>(object()); }

    QString text(QAccessible::Text t) const override
    {
        QString str;
        if (t == QAccessible::Value) {
            if (lineEdit()->echoMode() == QLineEdit::Normal)
                str = lineEdit()->text();
            else if (lineEdit()->echoMode() != QLineEdit::NoEcho)
                str = QString(lineEdit()->text().size(), u'*');
        }
        if (str.isEmpty())
            str = QAccessibleWidget::text(t);
        if (str.isEmpty() && t == QAccessible::Description)
            str = lineEdit()->placeholderText();
        return str;
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        QString newText = acceptable(text);
        if (const QValidator* validator = lineEdit()->validator()) {
            int pos = 0;
            if (validator->validate(newText, pos) != QValidator::Acceptable)
                return;
        }
        lineEdit()->setText(newText);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        if (lineEdit()->isReadOnly())
            state.readOnly = true;
        if (lineEdit()->echoMode() != QLineEdit::Normal)
            state.passwordEdit = true;
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleTextInterface
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;  // a line edit has no text attributes
        return {};
    }
    int cursorPosition() const override { return lineEdit()->cursorPosition(); }
    QRect characterRect(int offset) const override
    {
        // Qt places the character by its distance from the start of the text laid
        // out in the field's font, from the field's top margin.
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty())
            return {};
        QTextLayout layout(lineEdit()->displayText(), lineEdit()->font());
        QTextOption option = layout.textOption();
        option.setTextDirection(lineEdit()->layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const QFontMetrics metrics(lineEdit()->font());
        QRect r(int(line.cursorToX(offset)), lineEdit()->textMargins().top(), metrics.horizontalAdvance(ch),
                metrics.height());
        r.moveTo(lineEdit()->mapToGlobal(r.topLeft()));
        return r;
    }
    int selectionCount() const override { return lineEdit()->hasSelectedText() ? 1 : 0; }
    int offsetAtPoint(const QPoint& point) const override
    {
        return lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point));
    }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0)
            return;
        *startOffset = lineEdit()->selectionStart();
        *endOffset = *startOffset + int(lineEdit()->selectedText().size());
    }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset || lineEdit()->echoMode() != QLineEdit::Normal)
            return {};
        return lineEdit()->text().mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override
    {
        if (hidden(startOffset, endOffset))
            return {};
        return QAccessibleTextInterface::textBeforeOffset(atCursor(offset), boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override
    {
        if (hidden(startOffset, endOffset))
            return {};
        return QAccessibleTextInterface::textAfterOffset(atCursor(offset), boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override
    {
        if (hidden(startOffset, endOffset))
            return {};
        offset = atCursor(offset);
        const QString all = text(0, characterCount());
        // Qt reads -1 as the end of the text.
        if (const std::optional<TextItem> item =
                itemQtCannotFind(all, offset == -1 ? int(all.size()) : offset, boundaryType)) {
            *startOffset = item->start;
            *endOffset = item->end;
            return item->text;
        }
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            lineEdit()->deselect();
    }
    void setCursorPosition(int position) override { lineEdit()->setCursorPosition(position); }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            lineEdit()->setSelection(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(lineEdit()->text().size()); }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        lineEdit()->setCursorPosition(endIndex);
        lineEdit()->setCursorPosition(startIndex);
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override
    {
        lineEdit()->setText(lineEdit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override
    {
        lineEdit()->setText(lineEdit()->text().insert(offset, acceptable(text)));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        lineEdit()->setText(lineEdit()->text().replace(startOffset, endOffset - startOffset, acceptable(text)));
    }

private:
    // A screen reader's words have no place in a field that hides its text.
    bool hidden(int* startOffset, int* endOffset) const
    {
        if (lineEdit()->echoMode() == QLineEdit::Normal)
            return false;
        *startOffset = *endOffset = -1;
        return true;
    }
    // -2 is where the cursor is.
    int atCursor(int offset) const { return offset == -2 ? cursorPosition() : offset; }
    // Text that an assistive tool writes into one of the program's fields keeps, as
    // a paste does, only its first line: a line break would split the data file.
    QString acceptable(const QString& text) const
    {
        return qobject_cast<LineField*>(lineEdit()) ? LineField::firstLine(text) : text;
    }
};

// Qt's combo box interface, written again with its public parts, named as Qt names
// it on Windows: by its accessible name or its label, on every system.
class ComboAccessible final : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* comboBox() const { return static_cast<QComboBox*>(object()); }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(comboBox()->view());
        if (index == 1 && comboBox()->isEditable())
            return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
        return nullptr;
    }
    int childCount() const override { return comboBox()->isEditable() ? 2 : 1; }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (comboBox()->isEditable() && comboBox()->lineEdit()->rect().contains(x, y))
            return child(1);
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (comboBox()->view() == child->object())
            return 0;
        if (comboBox()->isEditable() && comboBox()->lineEdit() == child->object())
            return 1;
        return -1;
    }
    // The combo box holds the focus for its edit part, where it really is.
    QAccessibleInterface* focusChild() const override { return comboBox()->isEditable() ? child(1) : nullptr; }

    QString text(QAccessible::Text t) const override
    {
        QString str;
        switch (t) {
        case QAccessible::Name:
            str = QAccessibleWidget::text(t);
            if (str.isEmpty())
                str = value();
            break;
        case QAccessible::Value:
            str = value();
            break;
        case QAccessible::Accelerator:
            str = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
            break;
        default:
            break;
        }
        if (str.isEmpty())
            str = QAccessibleWidget::text(t);
        return str;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = isValid() && comboBox()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    QString localizedActionDescription(const QString& actionName) const override
    {
        if (actionName == showMenuAction() || actionName == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return {};
    }
    void doAction(const QString& actionName) override
    {
        if (actionName != showMenuAction() && actionName != pressAction())
            return;
        if (comboBox()->view()->isVisible())
            comboBox()->hidePopup();
        else
            comboBox()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QString value() const
    {
        return comboBox()->isEditable() ? comboBox()->lineEdit()->text() : comboBox()->currentText();
    }
};

// Qt's spin box interface (the print dialog's copies and pages), written again with
// its public parts: Qt answers a spin box's words through a line edit interface it
// makes itself, past any factory, so they too were looked for for ever.
class SpinBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleValueInterface,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit SpinBoxAccessible(QAbstractSpinBox* spinBox)
        : QAccessibleWidget(spinBox, QAccessible::SpinBox), m_edit(spinBox->findChild<QLineEdit*>())
    {
        if (qobject_cast<QSpinBox*>(spinBox))
            addControllingSignal(u"valueChanged(int)"_s);
        else if (qobject_cast<QDoubleSpinBox*>(spinBox))
            addControllingSignal(u"valueChanged(double)"_s);
    }

    QAbstractSpinBox* spinBox() const { return static_cast<QAbstractSpinBox*>(object()); }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        if (auto* box = qobject_cast<QDoubleSpinBox*>(spinBox()))
            return box->textFromValue(box->value());
        return spinBox()->text();
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleValueInterface
    QVariant currentValue() const override { return spinBox()->property("value"); }
    void setCurrentValue(const QVariant& value) override { spinBox()->setProperty("value", value); }
    QVariant maximumValue() const override { return spinBox()->property("maximum"); }
    QVariant minimumValue() const override { return spinBox()->property("minimum"); }
    QVariant minimumStepSize() const override { return spinBox()->property("stepSize"); }

    // QAccessibleTextInterface and QAccessibleEditableTextInterface: the edit part's.
    void addSelection(int startOffset, int endOffset) override { edit().addSelection(startOffset, endOffset); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        return edit().attributes(offset, startOffset, endOffset);
    }
    int cursorPosition() const override { return edit().cursorPosition(); }
    QRect characterRect(int offset) const override { return edit().characterRect(offset); }
    int selectionCount() const override { return edit().selectionCount(); }
    int offsetAtPoint(const QPoint& point) const override { return edit().offsetAtPoint(point); }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        edit().selection(selectionIndex, startOffset, endOffset);
    }
    QString text(int startOffset, int endOffset) const override { return edit().text(startOffset, endOffset); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override
    {
        return edit().textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override
    {
        return edit().textAfterOffset(offset, boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override
    {
        return edit().textAtOffset(offset, boundaryType, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override { edit().removeSelection(selectionIndex); }
    void setCursorPosition(int position) override { edit().setCursorPosition(position); }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        edit().setSelection(selectionIndex, startOffset, endOffset);
    }
    int characterCount() const override { return edit().characterCount(); }
    void scrollToSubstring(int startIndex, int endIndex) override { edit().scrollToSubstring(startIndex, endIndex); }
    void deleteText(int startOffset, int endOffset) override { edit().deleteText(startOffset, endOffset); }
    void insertText(int offset, const QString& text) override { edit().insertText(offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        edit().replaceText(startOffset, endOffset, text);
    }

private:
    // Made when first asked for and kept by this interface alone, as Qt keeps its own.
    LineEditAccessible& edit() const
    {
        if (!m_editAccessible)
            m_editAccessible = std::make_unique<LineEditAccessible>(m_edit);
        return *m_editAccessible;
    }

    QLineEdit* m_edit;
    mutable std::unique_ptr<LineEditAccessible> m_editAccessible;
};

}  // namespace

// Qt walks back from `offset` to an edge of an item (a word, the gap between words,
// a sentence), then forward to the next edge. When the walk back stops at the end of
// the text (the cursor after the last word) or runs off its start (a text that
// begins with a space, asked at 0), the walk forward never ends. There the answer
// is what the rest of the text answers: at the end, the item that ends there; at
// the start, the item that begins there.
std::optional<TextItem> itemQtCannotFind(const QString& text, int offset, QAccessible::TextBoundaryType boundary)
{
    if (boundary != QAccessible::WordBoundary && boundary != QAccessible::SentenceBoundary)
        return std::nullopt;
    if (text.isEmpty() || offset < 0 || offset > text.size())
        return std::nullopt;
    QTextBoundaryFinder finder(
        boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence, text);
    // The same walk back as Qt's, to see where it stops.
    finder.setPosition(offset);
    do {
        if (finder.boundaryReasons() & kItemEdge)
            break;
    } while (finder.toPreviousBoundary() > 0);
    const qsizetype stop = finder.position();
    if (stop >= 0 && stop < text.size())
        return std::nullopt;

    qsizetype start = 0;
    qsizetype end = text.size();
    if (stop < 0) {
        finder.setPosition(0);
        while (finder.toNextBoundary() > 0 && !(finder.boundaryReasons() & kItemEdge)) {
        }
        if (finder.position() > 0)
            end = finder.position();
    } else {
        finder.setPosition(text.size());
        while (finder.toPreviousBoundary() > 0 && !(finder.boundaryReasons() & kItemEdge)) {
        }
        start = qMax<qsizetype>(finder.position(), 0);
    }
    return TextItem{text.mid(start, end - start), int(start), int(end)};
}

QAccessibleInterface* accessibleControl(const QString& className, QObject* object)
{
    // Every line edit, whatever class it is of, reaches here by its base class.
    if (className == "QLineEdit"_L1) {
        if (auto* edit = qobject_cast<QLineEdit*>(object))
            return new LineEditAccessible(edit);
    }
    // Qt's own factory makes these three by their class names.
    if (className == "QSpinBox"_L1 || className == "QDoubleSpinBox"_L1 || className == "QAbstractSpinBox"_L1) {
        if (auto* box = qobject_cast<QAbstractSpinBox*>(object); box && box->findChild<QLineEdit*>())
            return new SpinBoxAccessible(box);
    }
    if (className == QLatin1String(LabelledComboBox::staticMetaObject.className())) {
        if (auto* combo = qobject_cast<QComboBox*>(object))
            return new ComboAccessible(combo);
    }
    return nullptr;
}

void installAccessibleControls()
{
    // Factories installed later are asked first: this one before Qt's own.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        return true;
    }();
    (void)installed;
}

}  // namespace app
