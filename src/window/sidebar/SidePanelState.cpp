/*
 * Each setter stores and signals only a differing value, and the compound operations are sequences
 * of setters. A directly connected handler therefore runs between two steps, with the later fields
 * still old.
 */
#include <window/sidebar/SidePanelState.h>

#include <core/LocalPrefs.h>

#include <QTimer>

SidePanelState::SidePanelState(LocalPrefs& prefs, QObject* parent)
    : QObject(parent), m_prefs(prefs) {}

void SidePanelState::setPanel(std::optional<PanelView> panel) {
    if (m_panel == panel)
        return;
    m_panel = panel;
    Q_EMIT panelChanged();
}

void SidePanelState::setView(PanelView view) {
    if (m_view == view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
}

void SidePanelState::setPinned(bool pinned) {
    if (m_pinned == pinned)
        return;
    m_pinned = pinned;
    Q_EMIT pinnedChanged();
    // Handlers of the signal have already run when the preference is written.
    if (m_restored)
        m_prefs.setSidebarPinned(pinned);
}

void SidePanelState::setQuiet(bool quiet) {
    if (m_quiet == quiet)
        return;
    m_quiet = quiet;
    Q_EMIT quietChanged();
}

void SidePanelState::show(PanelView p) {
    setView(p);
    setPanel(p);
    setPinned(true);
}

void SidePanelState::open(PanelView p) {
    setView(p);
    setPanel(p);
}

void SidePanelState::close() {
    setPanel(std::nullopt);
    setPinned(false);
}

void SidePanelState::showNote() {
    // With priorities already selected, open and pinned this signals nothing; the counter below
    // still asks for the focus.
    show(PanelView::priorities);
    // Every call bumps once, even when a close comes in between: the counter only says
    // "a request was made".
    QTimer::singleShot(m_timing.noteFocusDelayMs, this, [this] {
        // The timer is bound to this object, so destroying the object first cancels the bump.
        ++m_noteFocus;
        Q_EMIT noteFocusChanged();
    });
}
