#include <window/layouts/MicroLayout.h>

#include <window/controls/MiniControls.h>
#include <window/dial/PillReadout.h>
#include <window/layouts/LayoutMetrics.h>

#include <core/PomodoroStore.h>

#include <QResizeEvent>

#include <cmath>
#include <utility>

MicroLayout::MicroLayout(PomodoroStore& store, LocalPrefs& prefs, bool hovering, QWidget* parent)
    : HoverLayout(hovering, parent), m_store(store), m_prefs(prefs) {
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
    m_readoutSize = LayoutMetrics::microReadoutSize(w, h);
    m_windowButtons = LayoutMetrics::microWindowButtons(w);
    m_showRing = m_store.settings().showRing;
    releaseFocus(m_controls);
    // Out of the members before they go, so nothing told of their going reaches them.
    delete std::exchange(m_readout, nullptr);
    delete std::exchange(m_controls, nullptr);
    m_readout =
        new PillReadout(m_store, *m_store.ticker(), m_showRing, m_readoutSize, m_readoutSize, this);
    m_controls = new MiniControls(m_store, m_prefs, m_windowButtons, 15, this);
    // Connected after the controls' own handler, so the row's new length is known: stop, skip
    // and add come and go with the timer, and the scale follows.
    connect(&m_store, &PomodoroStore::timerChanged, m_controls, [this] { place(); });
    place();
    applyHoverNow();
}

void MicroLayout::place() {
    // Scaled to the window's height as well as its width, so a narrow window never cuts
    // buttons off.
    if (m_controls) {
        m_controlsScale =
            LayoutMetrics::microControlsScale(width(), height(), m_controls->naturalRowWidth());
        m_controls->setScale(m_controlsScale);
    }
    for (QWidget* child : {static_cast<QWidget*>(m_readout), static_cast<QWidget*>(m_controls)}) {
        if (!child)
            continue;
        const QSize s = child->sizeHint().boundedTo(size());
        child->setGeometry(
            QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }
}

void MicroLayout::applyHover(double t) {
    // Under the controls the pill stays in the tree, so a screen reader can still read the time.
    if (m_readout) {
        fadeKeepingPresent(m_readout, 1 - t);
        m_readout->setCovered(t >= 0.999);
    }
    fadeControls(m_controls, t);
}
