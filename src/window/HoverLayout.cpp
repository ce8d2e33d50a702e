/*
 * Turns the pointer entering and leaving into an eased amount between 0 and 1, which the subclass
 * draws through applyHover. The frame clock is listened to only while a fade runs.
 */
#include "HoverLayout.h"

#include <FrameClock.h>

#include <QEnterEvent>

HoverLayout::HoverLayout(bool hovering, QWidget* parent)
    : QWidget(parent), m_hovering(hovering), m_hover(hovering ? 1 : 0, this) {
    setAttribute(Qt::WA_Hover);
}

void HoverLayout::setHovering(bool hovering) {
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hover.animate(hovering ? 1 : 0, Animation::easeInOut(0.15));
    // A pointer that turns back in mid-fade finds the connection still there; a second one would
    // run frame() twice per frame.
    connect(FrameClock::of(this), &FrameClock::frame, this, &HoverLayout::frame,
            Qt::UniqueConnection);
    applyHover(m_hover.value());
    Q_EMIT hoveringChanged(hovering);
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
