/*
 * Keeps the widgets of a task list in step with the store. Rows send their actions to the store,
 * and its tasksChanged signal leads to reconcile, which matches rows to tasks by key and ends in
 * refreshFlags, where the state that depends on neighbours or on a running check-off is handed to
 * each row. A check-off passes through m_checkingId and then m_removingId on two timers before the
 * store is told. Hover is held here by key, because it changes how the next row is drawn.
 */
#include <notes/Priorities.h>

#include <notes/AddPriorityRow.h>
#include <notes/DisclosureRow.h>
#include <notes/PriorityRow.h>
#include <notes/PriorityRules.h>
#include <notes/RowKeys.h>

#include <core/PomodoroStore.h>
#include <design/kit/MenuState.h>
#include <design/kit/PanelCap.h>
#include <design/kit/PanelEmpty.h>

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The rows' highlights reach this far past the text column; everything else keeps to it.
constexpr int inset = 10;
} // namespace

Priorities::Priorities(PomodoroStore& store, MenuState& menus, QWidget* parent)
    : Priorities(store, menus, Timing(), parent) {}

Priorities::Priorities(PomodoroStore& store, MenuState& menus, const Timing& timing,
                       QWidget* parent)
    : QWidget(parent), m_store(store), m_menus(menus), m_timing(timing) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_block = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(m_block);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // The fold control enters the layout first, but reconcile inserts the rows from index 0, so it
    // ends up below them.
    m_fold = new DisclosureRow(
        {16, 12, 13, 38, true}, [this] { toggleExpanded(); }, m_block);
    m_rowsLayout->addWidget(m_fold);
    m_layout->addWidget(m_block);

    m_emptyBox = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(m_emptyBox);
    emptyLayout->setContentsMargins(inset, 6, inset, 8);
    m_empty = new PanelEmpty(tr("Nothing on the list yet."),
                             tr("Type the first one below and press Enter."), false, m_emptyBox);
    emptyLayout->addWidget(m_empty);
    m_layout->addWidget(m_emptyBox);

    auto* addBox = new QWidget(this);
    m_addLayout = new QVBoxLayout(addBox);
    m_addRow = new AddPriorityRow([this] { submit(); }, addBox);
    m_addLayout->addWidget(m_addRow);
    m_layout->addWidget(addBox);

    auto* capBox = new QWidget(this);
    auto* capLayout = new QVBoxLayout(capBox);
    capLayout->setContentsMargins(inset, 14, inset, 0);
    // The caption names the key this desktop uses for undo.
    capLayout->addWidget(new PanelCap(QStringLiteral("Checking one off adds it to this session’s "
                                                     "note.\nCtrl+Z brings it back."),
                                      capBox));
    m_layout->addWidget(capBox);

    // The connection reports later changes only, so the first fill is made by hand. It has to come
    // last, since reconcile touches the fold control, the empty state and the add field's layout.
    connect(&m_store, &PomodoroStore::tasksChanged, this, &Priorities::reconcile);
    reconcile();
}

Priorities::~Priorities() = default;

// Visibility is asked relative to the list, so the answer holds even while the panel around it is
// hidden.
DisclosureRow* Priorities::foldControl() const {
    return m_fold->isVisibleTo(this) ? m_fold : nullptr;
}

PanelEmpty* Priorities::emptyState() const {
    return m_emptyBox->isVisibleTo(this) ? m_empty : nullptr;
}

// `index` serves only to read the first task. The new row is a child of m_block but in no layout
// yet; reconcile inserts and shows it.
PriorityRow* Priorities::makeRow(const QString& key, int index) {
    PriorityRow::Actions actions;
    actions.onCheck = [this](const QString& id) { check(id); };
    actions.onTop = [this](const QString& id) { m_store.moveTaskToTop(id); };
    actions.onDelete = [this](const QString& id) { m_store.deleteTask(id); };
    actions.onHover = [this, key](bool hovering) {
        // A late leave of one row must not undo the enter of another.
        if (hovering)
            m_hoveredKey = key;
        else if (m_hoveredKey == key)
            m_hoveredKey.reset();
        refreshFlags();
    };
    auto* row =
        new PriorityRow(key, m_store.tasks().at(index), std::move(actions), m_menus, m_block);
    // An open menu hides the rule of the row below, so its opening and closing concern more than
    // the row itself.
    connect(row, &PriorityRow::menuOpenChanged, this, &Priorities::refreshFlags);
    return row;
}

// Rows are moved from the old m_byKey to the new one, so whatever is left in the old one has no
// place any more. With ten tasks, unfolding from seven rows makes three new ones, and folding
// again leaves those three behind to be removed.
void Priorities::reconcile() {
    const QList<PriorityTask>& tasks = m_store.tasks();
    QStringList ids;
    ids.reserve(tasks.size());
    for (const PriorityTask& task : tasks)
        ids.append(task.id);
    const QStringList keys = rowKeys(ids);
    const int count = int(tasks.size());
    const int shown = PriorityRules::shownCount(count, m_expanded);

    QHash<QString, PriorityRow*> byKey;
    QList<PriorityRow*> order;
    order.reserve(shown);
    for (int i = 0; i < shown; ++i) {
        // take() finds the row and strikes it from the leftovers in one step; an unknown key gives
        // null and gets a new row.
        PriorityRow* row = m_byKey.take(keys[i]);
        if (!row)
            row = makeRow(keys[i], i);
        row->setTask(tasks[i]);
        order.append(row);
        byKey.insert(keys[i], row);
    }
    for (PriorityRow* gone : std::as_const(m_byKey)) {
        // A forgotten key here would make a later row with the same key count as hovered from the
        // start.
        if (m_hoveredKey == gone->key())
            m_hoveredKey.reset();
        m_rowsLayout->removeWidget(gone);
        gone->hide();
        // Later: the click that removed it may still be running in its menu.
        gone->deleteLater();
    }
    // The comparison is by pointer, so a changed title alone leaves the layout untouched.
    // Otherwise the old rows are all taken out before any goes back in, which keeps each insert
    // index equal to the row's place.
    if (order != m_rows) {
        for (PriorityRow* row : std::as_const(m_rows))
            m_rowsLayout->removeWidget(row);
        for (int i = 0; i < order.size(); ++i) {
            m_rowsLayout->insertWidget(i, order[i]);
            order[i]->show();
        }
    }
    // Both are replaced before refreshFlags runs, since it walks m_rows and must not meet a row
    // that is about to be deleted.
    m_rows = order;
    m_byKey = byKey;

    m_fold->setVisible(PriorityRules::showsFoldControl(count));
    m_fold->setText(PriorityRules::foldLabel(count, m_expanded));
    m_fold->setOpen(m_expanded);
    m_block->setVisible(count > 0);
    m_emptyBox->setVisible(count == 0);
    m_addLayout->setContentsMargins(inset, count == 0 ? 4 : 7, inset, 0);
    refreshFlags();
}

// Can be called as often as needed: the row's setters return at once when the value is unchanged,
// so a hover starts animations only where something differs.
void Priorities::refreshFlags() {
    const int shown = int(m_rows.size());
    for (int i = 0; i < shown; ++i) {
        PriorityRow* row = m_rows[i];
        const QString& id = row->task().id;
        row->setIndex(i);
        // Done covers both stages of a check-off, so the row stays checked while it folds away.
        row->setDone(m_checkingId == id || m_removingId == id);
        row->setRemoving(m_removingId == id);
        row->setMenuUp(PriorityRules::menuUp(i, shown));
        // A row draws its rule on its own top edge. Hovering the third row therefore has to hide
        // the rule of the fourth as well, which that row cannot know by itself.
        const PriorityRow* above = i > 0 ? m_rows[i - 1] : nullptr;
        row->setHideRule(above && (m_hoveredKey == above->key() || above->isMenuOpen()));
    }
}

// With the default timing the row shows checked for 350 ms and folds for 220 ms, so the store
// completes the task about 570 ms after the click. Calls made in between are ignored, not queued.
void Priorities::check(const QString& id) {
    // One check-off at a time in the whole list.
    if (m_checkingId || m_removingId)
        return;
    m_checkingId = id;
    refreshFlags();
    // The store's timers, not the list's: the priority is completed even when the panel is
    // gone by then.
    PomodoroStore* store = &m_store;
    // Turns null when the list is destroyed, so each stage tests it before touching the list. The
    // store is the timers' context: if it goes first, they never fire and the plain pointer is not
    // used. The timing is copied because the list may be gone by the second stage.
    const QPointer<Priorities> self(this);
    QTimer::singleShot(m_timing.checkDelayMs, store, [store, self, id, timing = m_timing] {
        if (self) {
            self->m_checkingId.reset();
            self->m_removingId = id;
            self->refreshFlags();
        }
        QTimer::singleShot(timing.collapseMs, store, [store, self, id] {
            // Cleared before the store changes, so a reconcile set off by the completion finds no
            // check-off running.
            if (self)
                self->m_removingId.reset();
            store->completeTask(id);
            // A priority that vanished meanwhile leaves the store as it was: redraw anyway.
            if (self)
                self->refreshFlags();
        });
    });
}

// A blank draft stays in the field. Otherwise the field is emptied and focused again, so that
// several tasks can be typed one after another.
void Priorities::submit() {
    const QString draft = m_addRow->draft();
    if (PriorityRules::isBlankDraft(draft))
        return;
    m_store.addTask(draft);
    m_addRow->setDraft(QString());
    m_addRow->field()->setFocus(Qt::OtherFocusReason);
}

void Priorities::toggleExpanded() {
    m_expanded = !m_expanded;
    // Closed before reconcile, because the open menu may belong to a row that is about to fold
    // away.
    m_menus.close();
    reconcile();
}
