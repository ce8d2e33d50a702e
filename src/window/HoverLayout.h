#pragma once

#include <Animated.h>

#include <QWidget>

// A small layout (micro or compact) that shows its controls while the pointer is over it.
// The whole rectangle takes the pointer; entering and leaving ease the hover in and out over
// 0.15 s, and subclasses fade their parts by the eased value.
class HoverLayout : public QWidget {
    Q_OBJECT
public:
    explicit HoverLayout(bool hovering, QWidget* parent = nullptr);

    bool hovering() const { return m_hovering; }
    // Used by the owner to carry the hover across a change of layout, and by tests.
    void setHovering(bool hovering);
    // How far the hover has eased in: 0 away, 1 over the window.
    double hoverAmount() const { return m_hover.value(); }

Q_SIGNALS:
    void hoveringChanged(bool hovering);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Fades the layout's parts for the hover amount `t`.
    virtual void applyHover(double t) = 0;
    // Call once the parts exist.
    void applyHoverNow() { applyHover(m_hover.value()); }

private:
    void frame(double now);

    bool m_hovering;
    Animated<double> m_hover;
};
