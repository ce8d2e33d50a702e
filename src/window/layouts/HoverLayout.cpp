#include <window/layouts/HoverLayout.h>

#include <window/MainWindow.h>

#include <design/motion/FrameClock.h>
#include <design/motion/WidgetOpacity.h>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>

HoverLayout::HoverLayout(bool hovering, QWidget* parent)
    : QWidget(parent), m_hovering(hovering), m_hover(hovering ? 1 : 0, this) {
    setAttribute(Qt::WA_Hover);
    // Told only when the focus moves, so it costs nothing while the timer runs.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { focusMoved(now); });
}

HoverLayout::~HoverLayout() {
    // A focused control dying with the layout moves the focus, and must not find the layout
    // half gone: the layout swaps for another when a small window grows or shrinks.
    disconnect(m_focusWatch);
}

void HoverLayout::setHovering(bool hovering) {
    if (hovering == m_hovering)
        return;
    const bool before = revealed();
    m_hovering = hovering;
    setRevealed(before);
    Q_EMIT hoveringChanged(hovering);
}

void HoverLayout::focusMoved(QWidget* now) {
    // Controls take the focus by Tab only (never by a click), so a focused control is one the
    // keyboard went to.
    const bool inside = now && isAncestorOf(now);
    if (inside == m_focusInside)
        return;
    const bool before = revealed();
    m_focusInside = inside;
    setRevealed(before);
}

void HoverLayout::setRevealed(bool before) {
    const bool now = revealed();
    if (now == before)
        return;
    m_hover.animate(now ? 1 : 0, Animation::easeInOut(0.15));
    connect(FrameClock::of(this), &FrameClock::frame, this, &HoverLayout::frame,
            Qt::UniqueConnection);
    applyHover(m_hover.value());
    Q_EMIT revealedChanged(now);
}

void HoverLayout::fadeControls(QWidget* controls, double t) {
    if (!controls)
        return;
    controls->setAttribute(Qt::WA_TransparentForMouseEvents, !revealed());
    fadeKeepingPresent(controls, t);
}

void HoverLayout::fadeKeepingPresent(QWidget* part, double opacity) {
    if (opacity <= 0.001) {
        // Masked to nothing rather than faded to nothing: an effect at 0 would still take part
        // in every repaint of what lies beneath, while an empty mask takes the part out of
        // painting altogether. Qt heeds the mask only on a widget without an effect, even a
        // disabled one, so the effect goes.
        part->setGraphicsEffect(nullptr);
        part->setMask(QRegion(-1, -1, 1, 1));
        return;
    }
    part->clearMask();
    setWidgetOpacity(part, opacity, true);
}

void HoverLayout::releaseFocus(QWidget* part) {
    QWidget* focus = part ? part->window()->focusWidget() : nullptr;
    if (!focus || !(focus == part || part->isAncestorOf(focus)))
        return;
    MainWindow::holdKeyboard(part);
}

void HoverLayout::frame(double now) {
    applyHover(m_hover.valueAt(now));
    // Settled: the frames of other motion in the window are none of its business.
    if (!m_hover.isAnimatingAt(now))
        disconnect(FrameClock::of(this), &FrameClock::frame, this, &HoverLayout::frame);
}

void HoverLayout::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovering(true);
}

void HoverLayout::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovering(false);
}

void HoverLayout::keyPressEvent(QKeyEvent* event) {
    // Escape puts the controls away as the pointer leaving does: the keyboard goes back to the
    // view that holds it until Tab moves it on.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier && m_focusInside) {
        event->accept();
        if (QWidget* holder = parentWidget())
            holder->setFocus(Qt::OtherFocusReason);
        else if (QWidget* focus = focusWidget())
            focus->clearFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}
