#include <design/kit/Pressable.h>

#include <design/access/FocusRing.h>
#include <design/access/PressableAccessible.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>

namespace {
bool keyPressing = false;
} // namespace

Pressable::Pressable(std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_action(std::move(action)) {
    // Tab reaches it, a click does not: clicking a button must leave a text field's caret
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, false);
    setMouseTracking(false);
    static const bool accessible = [] {
        QAccessible::installFactory(&PressableAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
}

void Pressable::setAccessibleOn(bool on) {
    if (on == m_accessibleOn)
        return;
    m_accessibleOn = on;
    QAccessible::State changed;
    if (m_accessibleRole == QAccessible::PageTab)
        changed.selected = true;
    else
        changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    Q_EMIT accessibleOnChanged(on);
}

void Pressable::click() {
    if (!isEnabled() || !m_action)
        return;
    // Run a copy: the action may delete this control, and with it the stored function that
    // would otherwise be executing.
    const std::function<void()> action = m_action;
    QEvent pressed(pressEvent());
    QCoreApplication::sendEvent(this, &pressed);
    action();
}

bool Pressable::pressedByKey() {
    return keyPressing;
}

QEvent::Type Pressable::pressEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void Pressable::setHitArea(const QRectF& area) {
    m_hitArea = area;
    // Entering the widget no longer means entering the control: follow the pointer inside.
    setMouseTracking(true);
    m_hovering = underMouse() && hits(mapFromGlobal(QCursor::pos()));
    refresh(false);
}

bool Pressable::hits(const QPointF& point) const {
    return m_hitArea ? m_hitArea->contains(point) : QRectF(rect()).contains(point);
}

void Pressable::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Qt sends Enter to disabled widgets too; isHovered() leaves it out while disabled.
    m_hovering = hits(event->position());
    refresh();
}

void Pressable::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovering = false;
    refresh();
}

void Pressable::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    if (!hits(event->position())) {
        event->ignore();
        return;
    }
    m_down = true;
    m_hovering = true;
    refresh();
}

void Pressable::mouseMoveEvent(QMouseEvent* event) {
    if (!m_down && !m_hitArea) {
        event->ignore();
        return;
    }
    // While the button is held the control gets every move: dragging off it releases the
    // press look, and letting go out there runs nothing.
    const bool inside = hits(event->position());
    if (!m_down)
        event->ignore();
    if (inside != m_hovering) {
        m_hovering = inside;
        refresh();
    }
}

void Pressable::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_down) {
        event->ignore();
        return;
    }
    const bool inside = hits(event->position());
    m_down = false;
    m_hovering = inside;
    refresh();
    if (inside)
        click(); // last: the action may delete this control
}

void Pressable::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            m_down = false;
        else
            m_hovering = underMouse() && (!m_hitArea || hits(mapFromGlobal(QCursor::pos())));
        // Disabled controls show their resting look at once.
        refresh(isEnabled());
    }
}

void Pressable::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_down = false;
    m_hovering = false;
    refresh(false);
}

void Pressable::refresh(bool animate) {
    const double hover = isHovered() ? 1.0 : 0.0;
    const double press = isPressed() ? 1.0 : 0.0;
    if (animate) {
        m_hoverLevel.animate(hover, m_hoverAnimation);
        m_pressLevel.animate(press, m_pressAnimation);
    } else {
        m_hoverLevel.set(hover);
        m_pressLevel.set(press);
    }
    if (m_hitArea) {
        if (m_hovering)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    update();
    stateChanged();
}

void Pressable::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool presses = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (!presses || mods != Qt::NoModifier || !isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat()) {
        // Held outside the control, which the action may delete.
        const QScopedValueRollback byKey(keyPressing, true);
        click(); // last: the action may delete this control
    }
}

void Pressable::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void Pressable::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

QPainterPath Pressable::focusRingShape() const {
    return focusRingPath(m_hitArea ? *m_hitArea : QRectF(rect()));
}

bool Pressable::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Drawn over whatever the subclass painted, only while focused: nothing per frame.
    if (event->type() == QEvent::Paint && hasFocus())
        paintFocusRing();
    return handled;
}

void Pressable::paintFocusRing() {
    QPainter p(this);
    ::paintFocusRing(p, focusRingShape(), this);
}
