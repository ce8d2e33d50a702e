#pragma once

#include <design/motion/Animated.h>
#include <design/motion/Animation.h>

#include <QAccessible>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

// The base of every custom control. It tracks two flags, hovered and pressed, and its
// subclasses draw their whole look from them (eased through hoverLevel() and pressLevel()).
// A disabled control never reports hover and runs nothing. Controls take keyboard focus by Tab
// only, so a click never pulls the caret out of a text field; the focused control wears a ring
// in the accent, and Space or Return presses it. Assistive technology sees a button with a
// press action, unless a subclass says it is a switch, one choice of a group (a radio button)
// or a tab.
class Pressable : public QWidget {
    Q_OBJECT
public:
    explicit Pressable(std::function<void()> action = {}, QWidget* parent = nullptr);

    // One installer: a second call replaces the action.
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    // The pointer is over the control and the control is enabled.
    bool isHovered() const { return m_hovering && isEnabled(); }
    // The button is held down with the pointer still over it.
    bool isPressed() const { return m_down && m_hovering && isEnabled(); }

    // Runs the action as a click would; nothing when disabled. The action may delete this
    // control (a menu item that removes its own row), so nothing here touches it afterwards.
    void click();
    // Sent to the control just before its action runs, however it was pressed (pointer, key or
    // assistive technology), so a watcher of the whole application sees the user at work.
    static QEvent::Type pressEvent();
    // While an action runs: whether Space or Return on the focused control pressed it. An
    // action that opens something a person then works in (a form) takes the keyboard there
    // when pressed by key; a click leaves the keyboard where it was.
    static bool pressedByKey();

    // 0 at rest, 1 hovered (or pressed), eased between them; what subclasses paint with.
    double hoverLevel() const { return m_hoverLevel.value(); }
    double pressLevel() const { return m_pressLevel.value(); }

    // QAccessible::Button, QAccessible::CheckBox (a switch), QAccessible::RadioButton (one
    // choice of a group) or QAccessible::PageTab.
    QAccessible::Role accessibleRole() const { return m_accessibleRole; }
    // Whether a switch is on, a choice chosen or a tab selected.
    bool accessibleOn() const { return m_accessibleOn; }

Q_SIGNALS:
    // The switch turned, the choice was made or given up, the tab was selected or left.
    void accessibleOnChanged(bool on);

protected:
    // How changes of hovered and pressed ease; an Animation without duration jumps.
    void setHoverAnimation(const Animation& animation) { m_hoverAnimation = animation; }
    void setPressAnimation(const Animation& animation) { m_pressAnimation = animation; }
    void setAccessibleRole(QAccessible::Role role) { m_accessibleRole = role; }
    // Tells assistive technology that the switch turned, the choice changed or the tab was
    // selected.
    void setAccessibleOn(bool on);
    // Told after hovered or pressed changed, for subclasses with more to update.
    virtual void stateChanged() {}
    // The outline the focus ring follows, in the control's coordinates: a rounded rectangle
    // just inside the hit area unless the control's shape says otherwise (a round button).
    virtual QPainterPath focusRingShape() const;
    // The part of the control that takes clicks and hover, for a control that draws beyond
    // it (a glow); the whole control until set. Presses outside it pass to the parent.
    void setHitArea(const QRectF& area);

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh(bool animate = true);
    bool hits(const QPointF& point) const;
    void paintFocusRing();

    std::function<void()> m_action;
    bool m_hovering = false;
    bool m_down = false;
    std::optional<QRectF> m_hitArea;
    Animation m_hoverAnimation;
    Animation m_pressAnimation;
    Animated<double> m_hoverLevel{0.0, this};
    Animated<double> m_pressLevel{0.0, this};
    QAccessible::Role m_accessibleRole = QAccessible::Button;
    bool m_accessibleOn = false;
};
