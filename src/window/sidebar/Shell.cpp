/*
 * Holds the open panel, the selected view, the pin and quiet mode, each behind a setter that
 * signals only a real change. The compound operations go through those setters, view before panel
 * before pin, so a panelChanged handler already reads the new view. A note request also bumps a
 * counter after a delay.
 */
#include <window/sidebar/Shell.h>

#include <core/LocalPrefs.h>

#include <QTimer>

int Shell::noteFocusDelayMs = 120;

Shell& Shell::shared() {
    static Shell* instance = new Shell(LocalPrefs::shared());
    return *instance;
}

Shell::Shell(LocalPrefs& prefs, QObject* parent) : QObject(parent), m_prefs(prefs) {}

void Shell::setPanel(std::optional<PanelView> panel) {
    if (m_panel == panel)
        return;
    m_panel = panel;
    Q_EMIT panelChanged();
}

void Shell::setView(PanelView view) {
    if (m_view == view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
}

void Shell::setPinned(bool pinned) {
    if (m_pinned == pinned)
        return;
    m_pinned = pinned;
    Q_EMIT pinnedChanged();
    // Before the restore a pin change is signalled but not stored.
    if (m_restored)
        m_prefs.setSidebarPinned(pinned);
}

void Shell::setQuiet(bool quiet) {
    if (m_quiet == quiet)
        return;
    m_quiet = quiet;
    Q_EMIT quietChanged();
}

void Shell::show(PanelView p) {
    setView(p);
    setPanel(p);
    setPinned(true);
}

void Shell::open(PanelView p) {
    setView(p);
    setPanel(p);
}

void Shell::close() {
    setPanel(std::nullopt);
    setPinned(false);
}

void Shell::showNote() {
    show(PanelView::priorities);
    // Every call bumps once, even when a close comes in between: the counter only says
    // "a request was made".
    QTimer::singleShot(noteFocusDelayMs, this, [this] {
        ++m_noteFocus;
        Q_EMIT noteFocusChanged();
    });
}
