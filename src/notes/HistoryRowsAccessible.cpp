/*
 * Gives assistive technology a tree of interfaces for rows that the list paints itself and that
 * are no widgets: the list at the top, a child for each line, and an options button under each
 * note line. The list makes lines and buttons when asked, registers them with Qt and keeps their
 * ids by line index in two tables. Each part remembers the linesVersion it was made at, and the
 * first valid request for a child after that number changes discards both tables. What a part
 * reports is read from HistoryRows at the time of asking, and actions go back there by the note's
 * key.
 */
#include <notes/HistoryRowsAccessible.h>

#include <notes/HistoryRows.h>

#include <QPointer>
#include <QWindow>

namespace {

// Qt hands back the interface it already keeps for the widget, or has a factory make one. The
// dynamic_cast gives null if that interface is of another class, so callers check the result.
HistoryRowsAccessible* listOf(HistoryRows* rows) {
    return rows ? dynamic_cast<HistoryRowsAccessible*>(QAccessible::queryAccessibleInterface(rows))
                : nullptr;
}

// What the painted parts of the list share: each stands for its line at an index in one
// version of the list, and is invalid once the list has changed.
class HistoryPartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // `rows` must not be null here, as its version is read at once; it may go away later.
    HistoryPartAccessible(HistoryRows* rows, int index)
        : m_rows(rows), m_index(index), m_version(rows->linesVersion()) {}

    int index() const { return m_index; }
    HistoryRows* rows() const { return m_rows; }

    // The version is compared because the index alone proves nothing: after a note is added on
    // top, index 3 is still in range but means another line. The null test comes first, since the
    // list may be gone.
    bool isValid() const override {
        return m_rows && m_rows->linesVersion() == m_version && m_index < m_rows->lineCount();
    }
    // A painted part has no QObject, so Qt cannot find its window through one; window() below
    // supplies it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_rows ? m_rows->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QString localizedActionName(const QString& name) const override { return name; }
    QString localizedActionDescription(const QString&) const override { return {}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    // Where the part stands: gone with its line, hidden with the list, or scrolled out of
    // sight of `frame` (the list's coordinates).
    QAccessible::State placedState(const QRectF& frame) const {
        // An invalid part returns before m_rows is used, which may be null by then.
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (!m_rows->isVisible())
            state.invisible = true;
        // The visible region leaves out what the widgets around the list clip away, which is how a
        // line scrolled out of sight is found. It is empty for a hidden list, whose parts are
        // therefore both invisible and offscreen.
        if (!m_rows->visibleRegion().intersects(frame.toAlignedRect()))
            state.offscreen = true;
        return state;
    }

    // Becomes null when the list is destroyed, so a part that a screen reader still holds can
    // answer that it is invalid.
    QPointer<HistoryRows> m_rows;
    int m_index;
    quint64 m_version;
};

// The options button of a note's line: drawn over the row while the pointer is on it or its
// menu is open, there for assistive technology always. Valid as its line is.
class HistoryOptionsAccessible : public HistoryPartAccessible {
public:
    using HistoryPartAccessible::HistoryPartAccessible;

    // The base test runs first, so that lineKind is only asked about an index within the list.
    bool isValid() const override {
        return HistoryPartAccessible::isValid() &&
               m_rows->lineKind(m_index) == HistoryRows::Kind::note;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Goes through the list's table, so the parent is the same line object that the list hands out
    // as its child.
    QAccessibleInterface* parent() const override {
        HistoryRowsAccessible* list = listOf(m_rows);
        return list && isValid() ? list->child(m_index) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? HistoryRows::optionsName : QString();
    }
    QRect rect() const override {
        if (!isValid())
            return {};
        // The frame is in the list's coordinates and accessibility wants screen coordinates: the
        // corner is mapped, the size kept.
        const QRect frame = m_rows->optionsFrame(m_index).toAlignedRect();
        return {m_rows->mapToGlobal(frame.topLeft()), frame.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        if (!isValid())
            return placedState({});
        QAccessible::State state = placedState(m_rows->optionsFrame(m_index));
        state.hasPopup = true;
        return state;
    }
    // The cast must come before the pointer turns into void*: with two base classes, the action
    // part lies at another address than the object itself.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        return isValid() ? QStringList{pressAction()} : QStringList();
    }
    // A stale button has no action names, so a late press does nothing instead of opening the menu
    // of whichever note now has the index.
    void doAction(const QString& name) override {
        if (actionNames().contains(name))
            m_rows->toggleMenu(m_rows->line(m_index).key); // as a click on the button
    }
};

// One line of the list. It stands for the line at its index in one version of the list and
// is invalid once the list has changed.
class HistoryLineAccessible : public HistoryPartAccessible {
public:
    using HistoryPartAccessible::HistoryPartAccessible;

    // The point is in screen coordinates, as is rect(). Headings and completed priorities have no
    // child, so they give null.
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* options = child(0);
        return options && options->rect().contains(x, y) ? options : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return m_rows ? QAccessible::queryAccessibleInterface(m_rows.data()) : nullptr;
    }
    // A note's line holds its options button.
    int childCount() const override {
        return isValid() && m_rows->lineKind(m_index) == HistoryRows::Kind::note ? 1 : 0;
    }
    // The list keeps the button, not the line, so asking twice gives the same object.
    QAccessibleInterface* child(int index) const override {
        HistoryRowsAccessible* list = listOf(m_rows);
        return index == 0 && childCount() == 1 && list ? list->optionsButton(m_index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* options = dynamic_cast<const HistoryOptionsAccessible*>(child);
        return options && options->isValid() && options->index() == m_index && childCount() == 1
                   ? 0
                   : -1;
    }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        const HistoryRows::Line line = m_rows->line(m_index);
        switch (t) {
        case QAccessible::Name:
            return line.text;
        case QAccessible::Description:
            return line.time;
        default:
            return {};
        }
    }

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect frame = m_rows->lineFrame(m_index).toAlignedRect();
        return {m_rows->mapToGlobal(frame.topLeft()), frame.size()};
    }
    QAccessible::Role role() const override {
        if (!isValid())
            return QAccessible::NoRole;
        return m_rows->line(m_index).kind == HistoryRows::Kind::heading ? QAccessible::Heading
                                                                        : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        if (!isValid())
            return placedState({});
        // A long history scrolls: lines out of sight are there but off screen.
        QAccessible::State state = placedState(m_rows->lineFrame(m_index));
        // Each line is a stop of the keyboard within the list.
        state.focusable = true;
        // The keyboard focus stays on the list widget as a whole; a line counts as focused only
        // while the list has the focus and the line is its current one.
        state.focused = m_rows->hasFocus() && m_rows->currentLine() == m_index;
        const HistoryRows::Line line = m_rows->line(m_index);
        if (line.kind == HistoryRows::Kind::note) {
            state.expandable = true;
            state.expanded = m_rows->isExpanded(line.key);
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && isValid() &&
            m_rows->line(m_index).kind == HistoryRows::Kind::note)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // The names follow the note's state: a folded note offers expand, edit and delete, and once
    // its delete is armed, expand, edit and confirm delete.
    QStringList actionNames() const override {
        if (!isValid())
            return {};
        const HistoryRows::Line line = m_rows->line(m_index);
        if (line.kind != HistoryRows::Kind::note)
            return {};
        return {m_rows->isExpanded(line.key) ? HistoryRowsAccessible::collapseAction
                                             : HistoryRowsAccessible::expandAction,
                HistoryRowsAccessible::editAction,
                m_rows->isConfirmingDelete(line.key) ? HistoryRowsAccessible::confirmDeleteAction
                                                     : HistoryRowsAccessible::deleteAction};
    }
    void doAction(const QString& name) override {
        // Only names offered at this moment are accepted: collapse on a folded note, or confirm
        // delete on one that is not armed, does nothing.
        if (!actionNames().contains(name))
            return;
        // Pointer and key are copied first, because after a change of the list m_index may stand
        // for another line.
        const QPointer<HistoryRows> rows = m_rows;
        const QString key = m_rows->line(m_index).key;
        // Each of these may rebuild the list and so invalidate this line: nothing after them.
        if (name == HistoryRowsAccessible::expandAction ||
            name == HistoryRowsAccessible::collapseAction) {
            rows->toggleExpanded(key);
            QAccessible::State changed;
            changed.expanded = true;
            QAccessibleStateChangeEvent event(this, changed);
            QAccessible::updateAccessibility(&event);
        } else if (name == HistoryRowsAccessible::editAction) {
            rows->editNote(key);
        } else {
            // Both delete names end here; deleteNote tells the arming call from the one that
            // deletes.
            rows->deleteNote(key);
        }
    }
};

// Tells Qt that the interfaces made for lines are gone, and forgets them.
void forget(QHash<int, QAccessible::Id>& made) {
    // Registered interfaces belong to Qt, so they are deleted by id through it. The table is
    // emptied afterwards, so that no dead id is looked up or deleted again.
    for (QAccessible::Id id : std::as_const(made))
        QAccessible::deleteAccessibleInterface(id);
    made.clear();
}

// The interface for line `index`, made by `make` the first time it is asked for and kept, so
// that a screen reader meets the same object each time.
template <typename Make>
QAccessibleInterface* madeOnce(QHash<int, QAccessible::Id>& made, int index, Make make) {
    // The table knows only the index, not the version, so callers must run dropStale first or they
    // would get a part of an earlier list.
    if (const auto it = made.constFind(index); it != made.cend())
        return QAccessible::accessibleInterface(*it);
    QAccessibleInterface* part = make();
    made.insert(index, QAccessible::registerAccessibleInterface(part));
    return part;
}

} // namespace

HistoryRowsAccessible::HistoryRowsAccessible(HistoryRows* rows)
    : QAccessibleWidget(rows, QAccessible::List), m_version(rows->linesVersion()) {}

// The parts have no QObject whose end would make Qt drop them, so they are deleted here along with
// the list's interface.
HistoryRowsAccessible::~HistoryRowsAccessible() {
    forget(m_options);
    forget(m_lines);
}

// Null for other objects lets Qt go on to its other factories.
QAccessibleInterface* HistoryRowsAccessible::factory(const QString&, QObject* object) {
    if (auto* rows = qobject_cast<HistoryRows*>(object))
        return new HistoryRowsAccessible(rows);
    return nullptr;
}

// The static_cast holds because the constructor accepts nothing but a HistoryRows.
HistoryRows* HistoryRowsAccessible::rows() const {
    return static_cast<HistoryRows*>(widget());
}

// With version 4 stored and the list at 5, all parts go at once and 5 is stored; further calls
// return early until the next change.
void HistoryRowsAccessible::dropStale() const {
    if (rows()->linesVersion() == m_version)
        return;
    m_version = rows()->linesVersion();
    forget(m_options);
    forget(m_lines);
}

int HistoryRowsAccessible::childCount() const {
    return int(rows()->lineCount());
}

QAccessibleInterface* HistoryRowsAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    dropStale();
    return madeOnce(m_lines, index, [&] { return new HistoryLineAccessible(rows(), index); });
}

// Buttons have a table of their own because a note's line and its button share one index.
QAccessibleInterface* HistoryRowsAccessible::optionsButton(int index) const {
    if (index < 0 || index >= childCount() || rows()->lineKind(index) != HistoryRows::Kind::note)
        return nullptr;
    dropStale();
    return madeOnce(m_options, index, [&] { return new HistoryOptionsAccessible(rows(), index); });
}

// The current line is -1 while there is none. Without the keyboard focus on the list no child is
// reported, even if a current line is remembered.
QAccessibleInterface* HistoryRowsAccessible::focusChild() const {
    const qsizetype current = rows()->currentLine();
    if (!rows()->hasFocus() || current < 0 || current >= childCount())
        return nullptr;
    return child(int(current));
}

// A stale line, or one of another list, gives -1 although it still holds an index.
int HistoryRowsAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* line = dynamic_cast<const HistoryLineAccessible*>(child);
    if (!line || !line->isValid() || line->rows() != rows())
        return -1;
    return line->index();
}

// Lines are tried from the top and an interface is made only for the one hit; a point outside all
// line frames gives null.
QAccessibleInterface* HistoryRowsAccessible::childAt(int x, int y) const {
    const QPointF at = rows()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i)
        if (rows()->lineFrame(i).contains(at))
            return child(i);
    return nullptr;
}
