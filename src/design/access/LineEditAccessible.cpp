/*
 * Presents a line edit to assistive technology as editable text, answering each call from the live
 * QLineEdit and storing nothing itself. interface_cast() hands out the text and editing
 * interfaces, through which the caret, selection, range and geometry calls arrive. Reads of the
 * content go through readable() or check hidesText() first, so a new call that returns text must
 * do the same. Edits build a whole new string and give it to QLineEdit::setText().
 */
#include <design/access/LineEditAccessible.h>

#include <design/kit/CaretEdit.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>

namespace {
// Qt reports a line edit's caret as a rectangle that starts this far left of it.
constexpr int caretPad = 5;
} // namespace

LineEditAccessible::LineEditAccessible(QLineEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {
    // Objects connected to this signal are reported as controlled by the field.
    addControllingSignal(QStringLiteral("returnPressed()"));
}

// Returning null leaves the object to other factories. The test on spin() is the reverse of the
// one in SpinEditAccessible::factory(), so no edit is claimed by both.
QAccessibleInterface* LineEditAccessible::factory(const QString&, QObject* object) {
    auto* edit = qobject_cast<CaretEdit*>(object);
    if (edit && !edit->spin())
        return new LineEditAccessible(edit);
    return nullptr;
}

// The cast holds because the constructor takes nothing but a QLineEdit.
QLineEdit* LineEditAccessible::edit() const {
    return static_cast<QLineEdit*>(widget());
}

// Every mode but Normal counts as hidden, PasswordEchoOnEdit included, even while that mode shows
// the characters being typed.
bool LineEditAccessible::hidesText() const {
    return edit()->echoMode() != QLineEdit::Normal;
}

QString LineEditAccessible::readable() const {
    return hidesText() ? QString() : edit()->text();
}

// The casts matter: with several base classes, each interface sits at its own address inside the
// object, and a void* made from plain `this` would point at the wrong one.
void* LineEditAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessible::State LineEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = edit()->isReadOnly();
    state.passwordEdit = hidesText();
    state.selectableText = true;
    return state;
}

// Falls through in steps: the field's value, then Qt's own answer, then the prompt for a
// description. A password "abc" gives "***"; a NoEcho field skips the first step, so its value
// does not reveal even the length.
QString LineEditAccessible::text(QAccessible::Text t) const {
    QString text;
    // A field that hides its text gives one star per character, however it masks them.
    if (t == QAccessible::Value && edit()->echoMode() != QLineEdit::NoEcho)
        text = hidesText() ? QString(edit()->text().size(), QLatin1Char('*')) : edit()->text();
    if (text.isEmpty())
        text = QAccessibleWidget::text(t);
    // With no description of its own, a field is described by its prompt.
    if (text.isEmpty() && t == QAccessible::Description)
        text = edit()->placeholderText();
    return text;
}

void LineEditAccessible::setText(QAccessible::Text t, const QString& text) {
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // QLineEdit::setText() does not refuse what a validator would, so the validator is asked
    // first. It may rewrite `taken`, and the rewritten text is what gets set. Intermediate input
    // is turned down just like invalid input, and the field then keeps its old text.
    QString taken = text;
    int position = 0;
    if (const QValidator* validator = edit()->validator();
        validator && validator->validate(taken, position) != QValidator::Acceptable)
        return;
    edit()->setText(taken);
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, so index 0 is the only one that exists; any other
    // reports the empty range 0 to 0.
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
}

int LineEditAccessible::selectionCount() const {
    return edit()->hasSelectedText() ? 1 : 0;
}

void LineEditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        edit()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // QLineEdit wants a start and a length, not two offsets: 2 to 5 becomes start 2, length 3.
    if (selectionIndex == 0)
        edit()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditAccessible::cursorPosition() const {
    return edit()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position) {
    edit()->setCursorPosition(position);
}

QString LineEditAccessible::text(int startOffset, int endOffset) const {
    // Without this, 3 to 2 would ask mid() for length -1, which means the rest of the text.
    if (startOffset > endOffset)
        return {};
    return readable().mid(startOffset, endOffset - startOffset);
}

// A field that hides its text has no ranges to give; an offset of -2 stands for the caret's.
QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    if (hidesText()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    if (offset == -2)
        offset = cursorPosition();
    // The default version finds its boundaries in what text() returns, and it does not know -2, so
    // that offset has to be resolved beforehand.
    return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    if (hidesText()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    if (offset == -2)
        offset = cursorPosition();
    return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    if (hidesText()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    if (offset == -2)
        offset = cursorPosition();
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
}

int LineEditAccessible::characterCount() const {
    return int(edit()->text().size());
}

QRect LineEditAccessible::characterRect(int offset) const {
    const QString characters = readable();
    // A field that hides its text ends here too, since readable() is empty and no offset lies
    // below its size. The place after the last character has no rectangle either.
    if (offset < 0 || offset >= characters.size())
        return {};
    // The line edit lays out what it shows on one line and scrolls it under the caret; where
    // the caret stands places the line, and the line places the character.
    QTextLayout layout(characters, edit()->font());
    QTextOption option;
    option.setTextDirection(edit()->layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The distance from caret to character, negative to the caret's left. With the caret rectangle
    // at x 40, the caret 48 along the line and the character 16 along it, this is -32, and the
    // character lands at 40 + 5 - 32 = 13.
    const qreal fromCaret =
        line.cursorToX(offset) - line.cursorToX(std::min(cursorPosition(), int(characters.size())));
    const QFontMetrics metrics(edit()->font());
    QRect r(qRound(caret.x() + caretPad + fromCaret), caret.y(),
            metrics.horizontalAdvance(characters.mid(offset, 1)), metrics.height());
    // Callers work in screen coordinates; moveTo() shifts the rectangle and keeps its size.
    r.moveTo(edit()->mapToGlobal(r.topLeft()));
    return r;
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
}

void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // The line edit scrolls to keep its caret in sight: the end first, then the start.
    edit()->setCursorPosition(endIndex);
    // Setting the start last lets it win when the range is wider than the field. The real caret is
    // left at startIndex, and any selection is dropped.
    edit()->setCursorPosition(startIndex);
}

QString LineEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // The text has no attributes of its own: one run covers all of it.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void LineEditAccessible::deleteText(int startOffset, int endOffset) {
    // text() returns a copy, so the field changes once, in setText(), which also moves the caret
    // to the end and clears the undo history. Removing 1 to 3 from "abcdef" leaves "adef".
    edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
}

void LineEditAccessible::insertText(int offset, const QString& text) {
    edit()->setText(edit()->text().insert(offset, text));
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
}
