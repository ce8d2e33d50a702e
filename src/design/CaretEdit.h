#pragma once

#include <QLineEdit>

class Caret;

// A line edit whose insertion point is drawn in the accent (Highlight, handed down the tree)
// by a Caret; Qt's own caret, in a palette colour, is made zero wide.
class CaretEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CaretEdit(QWidget* parent = nullptr);

    // Where the caret stands (its left edge), in the editor's coordinates.
    QRectF caretRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Caret* m_caret;
};
