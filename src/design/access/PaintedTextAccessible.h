#pragma once

#include <QAccessibleWidget>

// What assistive technology reads of a text that a view paints rather than a label shows: a
// static text whose name and text are the words on screen. Subclasses say where the words come
// from; by default they are the widget's accessible name.
class PaintedTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PaintedTextAccessible(QWidget* widget);

    // The words on screen now.
    virtual QString content() const;

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;
    // Words on screen have no parts of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    // Read-only text: no caret, no selection.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
};
