/*
 * Stacks the picture with its glow, the dial and the mini controls in one small window. A resize
 * runs place(), which sizes the dial, spreads the aura over the window and builds the controls on
 * first use. Hover or keyboard focus then fades the controls through applyHover().
 */
#include <window/layouts/CompactLayout.h>

#include <window/backdrop/Aura.h>
#include <window/controls/MiniControls.h>
#include <window/dial/DialHost.h>
#include <window/layouts/LayoutMetrics.h>

#include <core/PomodoroStore.h>

#include <QResizeEvent>

#include <utility>

CompactLayout::CompactLayout(PomodoroStore& store, LocalPrefs& prefs, ReduceMotion& motion,
                             bool hovering, QWidget* parent)
    : HoverLayout(hovering, parent), m_store(store), m_prefs(prefs),
      m_aura(Aura::following(store, motion, this)) {
    m_dial = new DialHost(store, store.ticker(), motion, 120, hovering, this);
    m_dial->dial()->setBackdrop(m_aura);
    // The pips leave the dial while the controls are on show.
    connect(this, &HoverLayout::revealedChanged, m_dial, &DialHost::setHideCycle);
}

void CompactLayout::setBackground(const QImage& background) {
    m_aura->setPicture(background);
}

void CompactLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void CompactLayout::place() {
    const double w = width(), h = height();
    m_dialSize = LayoutMetrics::compactDialSize(w, h);
    m_dial->setDialSize(m_dialSize);
    const QSize ds = m_dial->size();
    m_dial->move((width() - ds.width()) / 2, (height() - ds.height()) / 2);
    m_aura->setGeometry(rect());
    const bool buttons = LayoutMetrics::compactWindowButtons(m_dialSize);
    // The button set changes at a dial of 300: a window 400 high rebuilds the row on widening from
    // 327 (dial 299) to 328.
    if (!m_controls || buttons != m_windowButtons) {
        releaseFocus(m_controls);
        delete std::exchange(m_controls, nullptr);
        m_windowButtons = buttons;
        m_controls = new MiniControls(m_store, m_prefs, buttons, 15, this);
        // After the controls' own handler: the row grows and shrinks with the timer.
        connect(&m_store, &PomodoroStore::timerChanged, m_controls, [this] { place(); });
    }
    if (m_controls) {
        const QSize cs = m_controls->sizeHint();
        // The row is centred below the middle: in a 400 by 400 window the dial is 372, so the
        // centre lies at 200 + 94.86.
        const double cy = h / 2 + 0.255 * m_dialSize;
        m_controls->setGeometry(int((w - cs.width()) / 2), int(cy - cs.height() / 2.0), cs.width(),
                                cs.height());
        m_controls->raise();
    }
    // A row just built has not been faded yet, so it takes on the current hover amount here.
    applyHoverNow();
}

void CompactLayout::applyHover(double t) {
    fadeControls(m_controls, t);
}
