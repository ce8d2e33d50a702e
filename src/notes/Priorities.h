#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AddPriorityRow;
class DisclosureRow;
class MenuState;
class PanelEmpty;
class PomodoroStore;
class PriorityRow;
class QVBoxLayout;

// The session's priorities: one row per priority in store order, folded to the first seven
// when there are more than eight, an add field under them and a caption. Checking one off
// shows it checked, folds the row away and then completes it in the store, which appends it
// to the session note. The list follows every change of the store's priorities, whoever made
// it, and keeps its rows (and their hover and animations) by the priorities' ids.
class Priorities : public QWidget {
    Q_OBJECT
public:
    // How long a checked-off row shows checked, then how long it takes to fold away, in ms.
    struct Timing {
        int checkDelayMs = 350;
        int collapseMs = 220;
    };

    // Row menus open and close in `menus`, which must outlive the list.
    Priorities(PomodoroStore& store, MenuState& menus, QWidget* parent = nullptr);
    Priorities(PomodoroStore& store, MenuState& menus, const Timing& timing,
               QWidget* parent = nullptr);
    ~Priorities() override;

    bool isExpanded() const { return m_expanded; }
    std::optional<QString> checkingId() const { return m_checkingId; }
    std::optional<QString> removingId() const { return m_removingId; }
    std::optional<QString> hoveredKey() const { return m_hoveredKey; }

    // The rows shown, top to bottom.
    QList<PriorityRow*> rows() const { return m_rows; }
    // The fold control while the list is long enough to have one.
    DisclosureRow* foldControl() const;
    // The empty state while there is no priority.
    PanelEmpty* emptyState() const;
    AddPriorityRow* addRow() const { return m_addRow; }

    // Runs the check-off of the priority `id`, as its checkbox does.
    void check(const QString& id);
    // Adds the draft as a new priority, as Return in the add field does.
    void submit();
    // Folds or unfolds the list, as the fold control does.
    void toggleExpanded();

private:
    void reconcile();
    void refreshFlags();
    PriorityRow* makeRow(const QString& key, int index);

    PomodoroStore& m_store;
    MenuState& m_menus;
    Timing m_timing;
    bool m_expanded = false;
    std::optional<QString> m_checkingId;
    std::optional<QString> m_removingId;
    std::optional<QString> m_hoveredKey;

    QVBoxLayout* m_layout;
    QWidget* m_block;
    QVBoxLayout* m_rowsLayout;
    DisclosureRow* m_fold;
    QWidget* m_emptyBox;
    PanelEmpty* m_empty;
    QVBoxLayout* m_addLayout;
    AddPriorityRow* m_addRow;
    QHash<QString, PriorityRow*> m_byKey;
    QList<PriorityRow*> m_rows;
};
