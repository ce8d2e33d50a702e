#pragma once

#include <QLineEdit>
#include <QTimer>

// A line edit whose caret takes a colour of its own. Qt draws a line edit's caret as the
// inverse of what lies under it, so this one gives Qt's caret no width and draws its own,
// blinking at the desktop's rate while the field has the focus.
class CaretLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CaretLineEdit(QWidget* parent = nullptr);

    QColor caretColor() const { return m_caretColor; }
    void setCaretColor(const QColor& colour);
    // Whether the caret is drawn right now, and where.
    bool isCaretLit() const;
    QRectF caretRect() const;

    static constexpr double caretWidth = 1.5;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restartBlink();

    QColor m_caretColor = Qt::white;
    QTimer m_blink;
    bool m_lit = true;
};
