#pragma once

#include <QLineEdit>

#include <functional>
#include <optional>

class Caret;

// A line edit whose insertion point is drawn in the accent (Highlight, handed down the tree)
// by a Caret; Qt's own caret, in a palette colour, is made zero wide.
class CaretEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CaretEdit(QWidget* parent = nullptr);

    // Where the caret stands (its left edge), in the editor's coordinates.
    QRectF caretRect() const;

    // A whole number in [lower, upper] that the owner holds: `value` reads it and `onValue`
    // asks the owner to take another (the owner clamps it and shows what it took).
    struct Spin {
        qint64 lower = 0;
        qint64 upper = 0;
        std::function<qint64()> value;
        std::function<void(qint64)> onValue;
    };
    // Makes the editor a spin button: Up and Down step the number by one, and assistive
    // technology reads it as a spin button with a value it can set.
    void setSpin(Spin spin);
    const std::optional<Spin>& spin() const { return m_spin; }
    // Asks the owner for the number `steps` away from the current one.
    void step(qint64 steps);
    // Tells assistive technology the number changed; the owner calls it once it holds the new
    // one (a screen reader speaks a value that changes under the focus, not the typing).
    void tellValue();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Caret* m_caret;
    std::optional<Spin> m_spin;
};
