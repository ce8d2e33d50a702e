#pragma once

#include <design/motion/Animated.h>

#include <QWidget>

// A small layout (micro or compact) that shows its controls while the pointer is over it, or
// while one of them has the keyboard focus. The whole rectangle takes the pointer; entering and
// leaving ease the controls in and out over 0.15 s, and subclasses fade their parts by the
// eased value. Out of sight the controls stay for the keyboard and assistive technology: Tab
// reaching one brings them back into sight, and Escape or the focus moving elsewhere lets them
// go as the pointer leaving does.
class HoverLayout : public QWidget {
    Q_OBJECT
public:
    explicit HoverLayout(bool hovering, QWidget* parent = nullptr);
    ~HoverLayout() override;

    // The pointer is over the layout.
    bool hovering() const { return m_hovering; }
    // Used by the owner to carry the hover across a change of layout, and by tests.
    void setHovering(bool hovering);
    // A control inside the layout has the keyboard focus.
    bool focusInside() const { return m_focusInside; }
    // The controls are on show: hovered or focused.
    bool revealed() const { return m_hovering || m_focusInside; }
    // How far the controls have eased in: 0 away, 1 on show.
    double hoverAmount() const { return m_hover.value(); }

Q_SIGNALS:
    // The pointer came or went; the keyboard focus has no say in it.
    void hoveringChanged(bool hovering);
    void revealedChanged(bool revealed);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Fades the layout's parts for the amount `t`; revealed() says whether they take clicks.
    virtual void applyHover(double t) = 0;
    // Call once the parts exist.
    void applyHoverNow() { applyHover(m_hover.value()); }
    // Fades the controls for the amount `t`. Out of sight they stay shown for Tab and assistive
    // technology but draw nothing and take no clicks; they take clicks only while revealed().
    void fadeControls(QWidget* controls, double t);
    // Fades a part to `opacity` while keeping it in the tree: at 0 it is masked to nothing.
    static void fadeKeepingPresent(QWidget* part, double opacity);
    // Call before `part` goes while the window lives on. When the keyboard is on a control in
    // it, the view holding the layout takes the keyboard, as Escape gives it; left alone, Qt
    // would hand it on to the next control while the layout is half rebuilt.
    void releaseFocus(QWidget* part);

private:
    void focusMoved(QWidget* now);
    void setRevealed(bool before);
    void frame(double now);

    QMetaObject::Connection m_focusWatch;
    bool m_hovering;
    bool m_focusInside = false;
    Animated<double> m_hover;
};
