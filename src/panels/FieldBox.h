#pragma once

#include <core/RGBA.h>

#include <QWidget>

#include <functional>

class CaretEdit;
class QLineEdit;

// The box around one of the settings' small text fields. It holds the line edit (and
// whatever the caller adds to its layout), knows whether the edit has the keyboard focus and
// whether the pointer is over the box, and draws its fill and border from those two flags
// through the caller's look. A click anywhere in the box focuses the edit, whose insertion
// point takes the accent.
class FieldBox : public QWidget {
    Q_OBJECT
public:
    struct Look {
        RGBA fill;
        RGBA border; // 1 point, inside the edge; clear for none
    };
    using Style = std::function<Look(bool focused, bool hovering)>;

    FieldBox(double radius, Style style, QWidget* parent = nullptr);

    QLineEdit* edit() const;
    CaretEdit* caretEdit() const { return m_edit; }
    bool isFocused() const { return m_focused; }
    bool isHovering() const { return m_hovering; }

Q_SIGNALS:
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    Style m_style;
    CaretEdit* m_edit;
    bool m_focused = false;
    bool m_hovering = false;
};
