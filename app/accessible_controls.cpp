#include "accessible_controls.h"

#include "line_field.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QValidator>

namespace app {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QTextBoundaryFinder::BoundaryReasons kItemEdge =
    QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
constexpr int kAtCursor = -2;  // an offset that stands for the cursor's position
constexpr int kAtEnd = -1;     // one that stands for the end of the text

// What a screen reader reads and writes of a one-line text box, from the box's own
// public state, as Qt's own interface answers it. Words and sentences come from
// Qt's search of QAccessibleTextInterface, but where that search never ends.
// Shared by the text boxes and by the spin boxes' edit parts.
class TextBoxText : public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit TextBoxText(QLineEdit* box) : m_box(box) {}

    // A box that hides what is typed (a password) tells nothing of it.
    bool hidesText() const { return m_box->echoMode() != QLineEdit::Normal; }

    int characterCount() const override { return int(m_box->text().size()); }
    int cursorPosition() const override { return m_box->cursorPosition(); }
    void setCursorPosition(int position) override { m_box->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override
    {
        if (hidesText() || startOffset > endOffset)
            return {};
        return m_box->text().mid(startOffset, endOffset - startOffset);
    }

    // One selection at most: index 0.
    int selectionCount() const override { return m_box->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
        if (selectionIndex == 0) {
            *startOffset = m_box->selectionStart();
            *endOffset = *startOffset + int(m_box->selectedText().size());
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            m_box->setSelection(startOffset, endOffset - startOffset);
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            m_box->deselect();
    }

    // Every character of a line edit looks alike: no attributes, in one run over the
    // whole text. (Qt's own answers an empty run at the offset asked, and a screen
    // reader that builds the line from its runs drops the last character: "2010" for
    // "20100".) The end of the text, or -1, and the cursor, -2, lie in the run as
    // well; an offset outside the text in none.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        offset = resolved(offset);
        const int length = characterCount();
        const bool inText = offset == kAtEnd || (offset >= 0 && offset <= length);
        *startOffset = inText ? 0 : -1;
        *endOffset = inText ? length : -1;
        return {};
    }

    // The character's box on the screen: its distance from the start of the text as
    // the box lays it out, below the box's top text margin.
    QRect characterRect(int offset) const override
    {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return {};
        QTextLayout layout(m_box->displayText(), m_box->font());
        QTextOption option = layout.textOption();
        option.setTextDirection(m_box->layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const QFontMetrics metrics(m_box->font());
        const QPoint corner = m_box->mapToGlobal(QPoint(int(line.cursorToX(offset)), m_box->textMargins().top()));
        return {corner, QSize(metrics.horizontalAdvance(character), metrics.height())};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return m_box->cursorPositionAt(m_box->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The end into view first, then the start: both are shown where they fit.
        m_box->setCursorPosition(endIndex);
        m_box->setCursorPosition(startIndex);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override
    {
        if (nothingToTell(startOffset, endOffset))
            return {};
        return QAccessibleTextInterface::textBeforeOffset(resolved(offset), boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override
    {
        if (nothingToTell(startOffset, endOffset))
            return {};
        return QAccessibleTextInterface::textAfterOffset(resolved(offset), boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override
    {
        if (nothingToTell(startOffset, endOffset))
            return {};
        offset = resolved(offset);
        const QString whole = m_box->text();
        const int asked = offset == kAtEnd ? int(whole.size()) : offset;
        if (const std::optional<TextItem> item = itemQtCannotFind(whole, asked, boundaryType)) {
            *startOffset = item->start;
            *endOffset = item->end;
            return item->text;
        }
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    }

    // A box the user cannot type into (the page format, "A4") takes no text from an
    // assistive tool either.
    void insertText(int offset, const QString& text) override
    {
        if (!m_box->isReadOnly())
            m_box->setText(m_box->text().insert(offset, firstLineIfField(text)));
    }
    void deleteText(int startOffset, int endOffset) override
    {
        if (!m_box->isReadOnly())
            m_box->setText(m_box->text().remove(startOffset, endOffset - startOffset));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (!m_box->isReadOnly())
            m_box->setText(m_box->text().replace(startOffset, endOffset - startOffset, firstLineIfField(text)));
    }

    // The text parts, for an interface's interface_cast; null for any other part.
    void* textPart(QAccessible::InterfaceType type)
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return nullptr;
    }

protected:
    QLineEdit* box() const { return m_box; }

    // An assistive tool writes into one of the program's fields as a paste does:
    // only the first line, since a line break would split the data file's line.
    QString firstLineIfField(const QString& text) const
    {
        return qobject_cast<LineField*>(m_box) ? LineField::firstLine(text) : text;
    }

private:
    int resolved(int offset) const { return offset == kAtCursor ? m_box->cursorPosition() : offset; }
    bool nothingToTell(int* startOffset, int* endOffset) const
    {
        if (!hidesText())
            return false;
        *startOffset = -1;
        *endOffset = -1;
        return true;
    }

    QLineEdit* m_box;
};

// A text box: the window's fields, the combo boxes' edit parts, a dialog's name box.
class TextBoxAccessible final : public QAccessibleWidget, public TextBoxText {
public:
    explicit TextBoxAccessible(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText), TextBoxText(box)
    {
        addControllingSignal(u"textChanged(const QString&)"_s);
        addControllingSignal(u"returnPressed()"_s);
    }

    QString text(QAccessible::Text kind) const override
    {
        QString said;
        if (kind == QAccessible::Value && box()->echoMode() != QLineEdit::NoEcho)
            said = hidesText() ? QString(box()->text().size(), u'*') : box()->text();
        if (said.isEmpty())
            said = QAccessibleWidget::text(kind);
        // A box without a description of its own is described by what it asks for.
        if (said.isEmpty() && kind == QAccessible::Description)
            said = box()->placeholderText();
        return said;
    }
    using TextBoxText::text;

    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
            return;
        }
        if (box()->isReadOnly())
            return;
        QString written = firstLineIfField(text);
        int position = 0;
        if (const QValidator* validator = box()->validator();
            validator && validator->validate(written, position) != QValidator::Acceptable)
            return;
        box()->setText(written);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        state.readOnly = box()->isReadOnly();
        state.passwordEdit = hidesText();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (void* part = textPart(type))
            return part;
        return QAccessibleWidget::interface_cast(type);
    }
};

// A spin box (the print dialog's copies and pages): a number, and the text of its
// edit part, which Qt answers through a line edit interface of its own making that
// no factory replaces.
class SpinBoxAccessible final : public QAccessibleWidget, public QAccessibleValueInterface, public TextBoxText {
public:
    explicit SpinBoxAccessible(QAbstractSpinBox* spin, QLineEdit* edit)
        : QAccessibleWidget(spin, QAccessible::SpinBox), TextBoxText(edit)
    {
        if (qobject_cast<QSpinBox*>(spin))
            addControllingSignal(u"valueChanged(int)"_s);
        else if (qobject_cast<QDoubleSpinBox*>(spin))
            addControllingSignal(u"valueChanged(double)"_s);
    }

    QAbstractSpinBox* spin() const { return static_cast<QAbstractSpinBox*>(object()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Value)
            return QAccessibleWidget::text(kind);
        // The number alone, without the prefix or suffix of a decimal box.
        if (const auto* decimal = qobject_cast<const QDoubleSpinBox*>(spin()))
            return decimal->textFromValue(decimal->value());
        return spin()->text();
    }
    using TextBoxText::text;

    QVariant currentValue() const override { return spin()->property("value"); }
    void setCurrentValue(const QVariant& value) override { spin()->setProperty("value", value); }
    QVariant maximumValue() const override { return spin()->property("maximum"); }
    QVariant minimumValue() const override { return spin()->property("minimum"); }
    QVariant minimumStepSize() const override { return spin()->property("stepSize"); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (void* part = textPart(type))
            return part;
        return QAccessibleWidget::interface_cast(type);
    }
};

// The page's rows and columns boxes: named by their accessible name on every
// system, otherwise as Qt answers for a combo box. The list is its first child and
// the edit part its second, which holds the focus the box is given.
class PageComboAccessible final : public QAccessibleWidget {
public:
    explicit PageComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(object()); }

    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const bool inEdit = combo()->isEditable() && combo()->lineEdit()->rect().contains(x, y);
        return inEdit ? child(1) : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return combo()->isEditable() ? child(1) : nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        QString said;
        switch (kind) {
        case QAccessible::Name:
            said = QAccessibleWidget::text(kind);
            if (said.isEmpty())
                said = shown();
            break;
        case QAccessible::Value:
            said = shown();
            break;
        case QAccessible::Accelerator:
            said = openingKey();
            break;
        default:
            break;
        }
        return said.isEmpty() ? QAccessibleWidget::text(kind) : said;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = isValid() && combo()->view()->isVisible();
        return state;
    }

    // Both actions open the list, or close it when it is open.
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    QString localizedActionDescription(const QString& action) const override
    {
        return isOurs(action) ? QComboBox::tr("Open the combo box selection popup") : QString();
    }
    void doAction(const QString& action) override
    {
        if (!isOurs(action))
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        return isOurs(action) ? QStringList{openingKey()} : QStringList();
    }

private:
    // Alt+Down opens the list. Qt names Down alone, which steps to the next value.
    static QString openingKey()
    {
        return QKeySequence(Qt::AltModifier | Qt::Key_Down).toString(QKeySequence::NativeText);
    }
    QString shown() const { return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText(); }
    bool isOurs(const QString& action) const { return action == showMenuAction() || action == pressAction(); }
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
    // Where Qt's walk back stops.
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
        if (auto* box = qobject_cast<QLineEdit*>(object))
            return new TextBoxAccessible(box);
    }
    // Qt's own factory makes these three by their class names.
    if (className == "QSpinBox"_L1 || className == "QDoubleSpinBox"_L1 || className == "QAbstractSpinBox"_L1) {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(object)) {
            if (auto* edit = spin->findChild<QLineEdit*>())
                return new SpinBoxAccessible(spin, edit);
        }
    }
    if (className == QLatin1String(LabelledComboBox::staticMetaObject.className())) {
        if (auto* combo = qobject_cast<QComboBox*>(object))
            return new PageComboAccessible(combo);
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
