#pragma once

#include <window/sidebar/PanelView.h>

#include <QObject>

#include <optional>

class LocalPrefs;

// Which side panel is open and which one is selected, whether the sidebar is pinned open,
// whether the main window is in quiet mode, and the note-focus request counter. It holds
// state only: the main view decides from it how the sidebar is shown.
//
// Operations write `view` before `panel` and `panel` before `pinned`, so an observer of the
// panel already sees the new selection.
class SidePanelState : public QObject {
    Q_OBJECT
public:
    // Delays in ms; tests shorten them.
    struct Timing {
        // Between opening the work panel and asking its editor for the keyboard focus.
        int noteFocusDelayMs = 120;
    };

    // `prefs` receives the pinned mirror and must outlive this object.
    explicit SidePanelState(LocalPrefs& prefs, QObject* parent = nullptr);

    std::optional<PanelView> panel() const { return m_panel; }
    PanelView view() const { return m_view; }
    bool pinned() const { return m_pinned; }
    bool quiet() const { return m_quiet; }
    qint64 noteFocus() const { return m_noteFocus; }
    // The one start-up restore of the panel has been scheduled; until then pin changes are
    // not remembered, so the start-up state never overwrites the user's choice.
    bool restored() const { return m_restored; }

    void setPanel(std::optional<PanelView> panel);
    void setView(PanelView view);
    // Once restored, a real change is also written to the sidebarPinned preference.
    void setPinned(bool pinned);
    void setQuiet(bool quiet);
    void setRestored(bool restored) { m_restored = restored; }

    // Select and open `p`, and pin the sidebar.
    void show(PanelView p);
    // Select and open `p`; the pin stays as it is.
    void open(PanelView p);
    // Close the sidebar and unpin it; the selection is kept for the next opening.
    void close();
    // Open the work panel pinned, then ask its note editor for the keyboard focus a moment
    // later, once the panel and the editor exist.
    void showNote();

    void setTiming(const Timing& timing) { m_timing = timing; }

Q_SIGNALS:
    void panelChanged();
    void viewChanged();
    void pinnedChanged();
    void quietChanged();
    void noteFocusChanged();

private:
    LocalPrefs& m_prefs;
    Timing m_timing;
    std::optional<PanelView> m_panel;
    PanelView m_view = PanelView::priorities;
    bool m_pinned = false;
    bool m_quiet = false;
    qint64 m_noteFocus = 0;
    bool m_restored = false;
};
