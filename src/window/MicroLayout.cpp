/*
 * Shows a readout in the middle of a small window and cross-fades it with the controls as the
 * pointer enters. Both views come from the layout slots and are replaced when a resize or a
 * settings change alters what they were built from; other resizes only centre them again.
 */
#include "MicroLayout.h"

#include "LayoutMetrics.h"
#include "LayoutSlots.h"
#include "WidgetOpacity.h"

#include <PomodoroStore.h>

#include <QResizeEvent>

#include <cmath>

MicroLayout::MicroLayout(PomodoroStore& store, bool hovering, QWidget* parent)
    : HoverLayout(hovering, parent), m_store(store) {
    connect(&store, &PomodoroStore::settingsChanged, this, [this] {
        if (m_store.settings().showRing != m_showRing)
            rebuild();
    });
}

void MicroLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double w = width(), h = height();
    if (LayoutMetrics::microReadoutSize(w, h) != m_readoutSize ||
        LayoutMetrics::microWindowButtons(w) != m_windowButtons || !m_readout)
        rebuild();
    else
        place();
}

// The pill's sizes and the controls' buttons and scale depend on the window's size; both are
// built again only when those change.
void MicroLayout::rebuild() {
    const double w = width(), h = height();
    // These remembered values are what resizeEvent and the settings handler compare against to
    // decide whether to build again.
    m_readoutSize = LayoutMetrics::microReadoutSize(w, h);
    m_windowButtons = LayoutMetrics::microWindowButtons(w);
    m_showRing = m_store.settings().showRing;
    delete m_readout;
    delete m_controls;
    // Cleared before the slots are asked, so an empty slot leaves null here and not a deleted
    // widget.
    m_readout = m_controls = nullptr;
    if (LayoutSlots::pillReadout)
        m_readout = LayoutSlots::pillReadout(
            m_store, PillReadoutOptions{m_showRing, m_readoutSize, m_readoutSize}, this);
    if (LayoutSlots::miniControls) {
        MiniControlsOptions options{m_windowButtons, 15, 1};
        m_controls = LayoutSlots::miniControls(m_store, options, this);
        // Scaled to the window's height as well as its width, so a narrow window never cuts
        // buttons off.
        const double natural = m_controls ? m_controls->sizeHint().width() : 0;
        // The scale needs the controls' natural width, so they are built at scale 1 first,
        // measured, and built a second time only if the scale differs.
        options.scale = LayoutMetrics::microControlsScale(w, h, natural);
        if (m_controls && options.scale != 1) {
            delete m_controls;
            m_controls = LayoutSlots::miniControls(m_store, options, this);
        }
        m_controlsScale = options.scale;
    }
    place();
    // The new views take up the current hover amount, even in the middle of a fade.
    applyHoverNow();
}

void MicroLayout::place() {
    for (QWidget* child : {m_readout, m_controls}) {
        if (!child)
            continue;
        const QSize s = child->sizeHint().boundedTo(size());
        child->setGeometry(
            QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }
}

// The two amounts add up to 1: at t 0.25 the readout has opacity 0.75 and the controls 0.25.
void MicroLayout::applyHover(double t) {
    setWidgetOpacity(m_readout, 1 - t);
    setWidgetOpacity(m_controls, t);
}
