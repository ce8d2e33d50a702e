/*
 * Exposes painted words as read-only static text. The name, the ranges and the character count all
 * go through the virtual content(), so a subclass that overrides it changes them together. Nothing
 * is cached, so each call sees the current words.
 */
#include <design/access/PaintedTextAccessible.h>

#include <QWidget>

#include <algorithm>

PaintedTextAccessible::PaintedTextAccessible(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::StaticText) {}

QString PaintedTextAccessible::content() const {
    return widget()->accessibleName();
}

QString PaintedTextAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name)
        return content();
    return QAccessibleWidget::text(t);
}

void* PaintedTextAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void PaintedTextAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString PaintedTextAccessible::text(int startOffset, int endOffset) const {
    const QString all = content();
    // The end is settled first, as it is the upper bound of the clamp and must not be below 0. For
    // "Hello", 1 to -1 gives "ello", and 4 to 2 gives an empty string.
    if (endOffset < 0 || endOffset > all.size())
        endOffset = int(all.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return all.mid(startOffset, endOffset - startOffset);
}

int PaintedTextAccessible::characterCount() const {
    return int(content().size());
}

QString PaintedTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One run without attributes covers the whole text.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
