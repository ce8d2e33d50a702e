#pragma once

#include <design/motion/Animated.h>
#include <notes/Priorities.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class HistoryList;
class MenuState;
class NoteEditor;
class PanelButton;
class PomodoroStore;
class QScrollArea;
class ReduceMotion;

// The work panel of the side panel: the session's priorities, the session note and, under
// it, the history of earlier notes. Typing in the note saves it into the session's note as it
// goes, creating that note on the first keystroke. Choosing Edit on an earlier note loads it
// into the same editor as a draft with Cancel and Save. Loading a note, opening the history
// and every focus request bring the editor to the top of the sidebar's scroll area.
//
// A keystroke goes one way: the editor holds the live text, and the panel writes it into the
// store, text and time stamp as one change. The store's changes reach the editor only where
// they concern the note it shows: a write into another note, or a change of the timer that
// keeps the session's note, passes it by; a check-off's line, a sync or a new session reaches
// it. (The keystroke's own write comes back as the very text the editor holds, and changes
// nothing.)
//
// The panel draws Sidebar::panelBleed points past its text column on each side (row
// highlights), so its owner lays it out that much wider.
class WorkPanel : public QWidget {
    Q_OBJECT
public:
    // The earlier note loaded into the editor, with its unsaved text.
    struct Edit {
        QString id;
        QString text;
        bool operator==(const Edit&) const = default;
    };

    // `motion` and `menus` (where the rows' menus open and close) must outlive the panel.
    WorkPanel(PomodoroStore& store, const QString& noteLabel, qint64 focusRequest, double minHeight,
              QScrollArea* scroll, ReduceMotion& motion, MenuState& menus,
              QWidget* parent = nullptr);
    // Delays and lengths in ms.
    struct Timing {
        int historyScrollDelayMs = 320; // after the history opens
        int scrollMs = 350;             // the scroll itself
        Priorities::Timing priorities{};
    };

    WorkPanel(PomodoroStore& store, const QString& noteLabel, qint64 focusRequest, double minHeight,
              QScrollArea* scroll, ReduceMotion& motion, MenuState& menus, const Timing& timing,
              QWidget* parent = nullptr);
    ~WorkPanel() override;

    // The heading of the session note, as the main view words it.
    void setNoteLabel(const QString& label);
    // The side-panel state's focus counter: each new value focuses the editor and brings it up.
    void setFocusRequest(qint64 request);
    // The least height the panel fills; while shorter, the note and history sit at its foot.
    void setMinHeight(double height);

    const Timing& timing() const { return m_timing; }

    bool isHistoryOpen() const { return m_historyOpen; }
    // The editor is on its eased way up.
    bool isBringingNoteUp() const { return m_scrollTo.isAnimating(); }
    // The edit in force: a loaded earlier note that still exists.
    std::optional<Edit> edit() const;

    // Where the sidebar scrolls to bring a spot that is typed into (from `top` to `bottom`)
    // into sight, `margin` clear of its edges, from `value`, showing `height` of a content
    // that scrolls as far as `maximum`: nowhere else while it is in sight already.
    static double revealingScroll(double value, double height, double maximum, double top,
                                  double bottom, double margin);
    static constexpr double typingMargin = 24; // clears the fade at the sidebar's foot

    // What the history's Edit does: loads the note `id` into the editor.
    void editNote(const QString& id);
    // What the history's header does: opens or closes it.
    void toggleHistory();
    void save();
    void cancel();

    Priorities* priorities() const { return m_priorities; }
    NoteEditor* editor() const { return m_editor; }
    HistoryList* history() const { return m_history; }
    PanelButton* cancelButton() const { return m_cancel; }
    PanelButton* saveButton() const { return m_save; }

private:
    void refresh();
    void typed(const QString& text);
    // What the store's changes mean for the editor.
    void noteWritten(bool wholeList, const QString& id);
    void sessionChanged();
    void showSessionText();
    void bringNoteUp(int delayMs);
    void scrollTo(double target);
    void scrollFrame();
    // After this turn, scrolls the sidebar so that the note's caret, the add field or the
    // history's current line is in sight, whichever has the keyboard focus.
    void followTyping();
    void keepTypingInSight();
    bool eventFilter(QObject* watched, QEvent* event) override;

    PomodoroStore& m_store;
    ReduceMotion& m_motion;
    Timing m_timing;
    QString m_noteLabel;
    qint64 m_focusRequest;
    QPointer<QScrollArea> m_scroll;
    bool m_historyOpen = false;
    std::optional<Edit> m_editing;
    qint64 m_editFocus = 0;
    // The session's note as the editor last followed it.
    std::optional<QString> m_sessionId;
    bool m_following = false;

    Priorities* m_priorities;
    NoteEditor* m_editor;
    HistoryList* m_history;
    PanelButton* m_cancel;
    PanelButton* m_save;
    Animated<double> m_scrollTo;
    QMetaObject::Connection m_scrollFrames;
};
