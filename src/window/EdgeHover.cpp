#include <window/EdgeHover.h>

#include <window/TextFocus.h>
#include <window/sidebar/SidePanelState.h>

#include <design/Theme.h>

#include <QApplication>
#include <QWidget>

namespace {
// Below this width the right edge never opens or closes the side panel.
constexpr double minWidth = 900;
// The band at the right edge that opens the panel.
constexpr double band = 54;
// How far from the right edge the pointer still counts as over the open panel.
constexpr double panelReach = Theme::sidebarWidth + 24;
} // namespace

EdgeHover::EdgeHover(SidePanelState& panelState, const Timing& timing, QObject* parent)
    : QObject(parent), m_panelState(panelState), m_timing(timing),
      m_open(this, [this] { m_panelState.setPanel(m_panelState.view()); }),
      m_close(this, [this] { closeDelayEnded(); }) {}

void EdgeHover::typed() {
    m_typedAt = SharedTimer::now();
}

void EdgeHover::pointerMoved(double x, double width) {
    if (!(width >= minWidth))
        return;
    const double d = width - x;
    if (!m_panelState.panel()) {
        m_close.stop();
        if (d > band) {
            m_open.stop();
            return;
        }
        // Moves within the band do not restart the delay.
        if (!m_open.isActive())
            m_open.start(m_timing.openDelayMs);
        return;
    }
    m_open.stop();
    if (m_panelState.pinned() || d <= panelReach) {
        m_close.stop();
        return;
    }
    if (!m_close.isActive())
        m_close.start(m_timing.closeDelayMs);
}

void EdgeHover::closeDelayEnded() {
    if (m_panelState.pinned())
        return;
    if (textHasFocus()) {
        if (m_typedAt && (SharedTimer::now() - *m_typedAt) * 1000 < m_timing.typingGraceMs)
            return;
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
    }
    m_panelState.setPanel(std::nullopt);
}
