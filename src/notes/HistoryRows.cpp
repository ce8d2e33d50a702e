/*
 * Shows the history as one self-drawn widget, whose headings, notes and completed priorities are
 * entries of a HistoryLayout rather than child widgets. showNotes() and showDone() swap the data,
 * then rebuildEntries() renews the headings, layout, buttons, accessibility and keyboard line in
 * that order. Heights may start as guesses in layOut() and are settled in measure(), which
 * painting and keyboard moves call for the area they need. Notes are addressed by key through
 * m_keyIndex, and their NoteRow objects are made on demand in rowAt(). Hovering and the open menu
 * both lead to syncChrome(), which decides which notes have a button.
 */
#include <notes/HistoryRows.h>

#include <notes/HistoryRowsAccessible.h>
#include <notes/Markdown.h>
#include <notes/RowMenu.h>
#include <notes/Stamp.h>

#include <core/Settings.h>
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/FocusRing.h>
#include <design/icons/Icon.h>
#include <design/kit/MenuState.h>
#include <design/kit/PanelAct.h>

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The two height functions are handed to the layout whenever it needs a line's height: m_guess is
// the cheap one for long stretches, m_exact the one for lines about to be seen.
HistoryRows::HistoryRows(Actions actions, MenuState& menus, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_menus(menus),
      m_guess([this](const Entry& entry, double width) { return guessHeight(entry, width); }),
      m_exact([this](const Entry& entry, double width) { return exactHeight(entry, width); }),
      m_chrome(this, menus, [this](const QString& key) { return menuItems(key); }),
      m_code(Settings{}.breakColor()) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    // Tab reaches the list, a click does not: clicking a note leaves the caret in the editor.
    setFocusPolicy(Qt::TabFocus);
    connect(&m_menus, &MenuState::openIDChanged, this, &HistoryRows::menusChanged);
    // Called once by hand, as the signal does not tell of a menu that was open before the
    // connection was made.
    menusChanged();
    // A static initializer runs once per process, so further lists do not install the factory
    // again.
    static const bool accessible = [] {
        QAccessible::installFactory(&HistoryRowsAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
}

HistoryRows::~HistoryRows() = default;

// Looks among the rows already made, then makes the row if the key is on the list; an unknown key
// gives null. The row belongs to m_rows, so do not keep the pointer across showNotes() or
// showDone(), which may drop it.
NoteRow* HistoryRows::noteRow(const QString& key) const {
    if (const auto it = m_rows.constFind(key); it != m_rows.cend())
        return it->get();
    const auto index = m_keyIndex.constFind(key);
    return index == m_keyIndex.cend() ? nullptr : rowAt(*index);
}

// `item` must be a valid position in m_notes. Const methods such as exactHeight() come here too,
// hence the const_cast for the row's owner. A row made late takes its editing state from
// m_editingId, since setEditingId() reaches just the rows that exist.
NoteRow* HistoryRows::rowAt(qsizetype item) const {
    const QString& key = m_noteKeys[item];
    auto it = m_rows.find(key);
    if (it == m_rows.end()) {
        const Note& note = m_notes[item];
        it = m_rows.insert(key, std::make_shared<NoteRow>(note, const_cast<HistoryRows*>(this),
                                                          m_editingId == note.id));
    }
    return it->get();
}

// The order matters: the keys and their index are rebuilt first, because the old rows, the hovered
// note and the pressed note are then checked against them, and rebuildEntries() comes last, as its
// guesses read the rows, notes and first lines.
void HistoryRows::showNotes(const QList<Note>& notes, const QList<Day>& days) {
    m_mode = Mode::notes;
    m_done.clear();
    m_painter.forgetTitles();
    m_notes = notes;
    // Each note's key: its id, or for an id seen before "<id>#<n>".
    m_noteKeys.clear();
    m_noteKeys.reserve(notes.size());
    m_keyIndex.clear();
    m_keyIndex.reserve(notes.size());
    m_firstLines.clear();
    m_firstLines.reserve(notes.size());
    for (const Note& note : notes) {
        QString key = note.id;
        // Three notes with the id "a" get the keys "a", "a#1" and "a#2". The loop goes on until
        // the key is free, so a note whose real id is "a#1" cannot clash either.
        for (int n = 1; m_keyIndex.contains(key); ++n)
            key = note.id + QLatin1Char('#') + QString::number(n);
        // The size before the append is the position the key is about to take.
        m_keyIndex.insert(key, m_noteKeys.size());
        m_noteKeys.append(key);
        FirstLines lines;
        const qsizetype end = note.text.indexOf(QLatin1Char('\n'));
        // Just the lengths of the first two lines are kept, for guessing heights without making a
        // row. "ab\ncde\nf" has its breaks at 2 and 6, so first is 2 and second is 6 - 2 - 1 = 3.
        lines.first = end < 0 ? note.text.size() : end;
        if (end >= 0) {
            const qsizetype next = note.text.indexOf(QLatin1Char('\n'), end + 1);
            lines.second = (next < 0 ? note.text.size() : next) - end - 1;
        }
        m_firstLines.append(lines);
    }
    // The rows made so far keep their state while their notes stay on the list.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        // A row is found again by key, not by position, so a note that moved in the list keeps its
        // expanded state.
        const auto index = m_keyIndex.constFind(it.key());
        if (index == m_keyIndex.cend()) {
            it = m_rows.erase(it);
            continue;
        }
        (*it)->setNote(m_notes[*index]);
        (*it)->setEditing(m_editingId == m_notes[*index].id);
        ++it;
    }
    if (m_hovered && !m_keyIndex.contains(*m_hovered))
        m_hovered.reset();
    if (m_pressed && !m_keyIndex.contains(*m_pressed))
        m_pressed.reset();
    rebuildEntries(days, Kind::note, notes.size());
}

// Clearing the key index also takes the buttons away: syncChrome(), run by rebuildEntries(), wants
// no key that the index lacks.
void HistoryRows::showDone(const QList<DoneItem>& items, const QList<Day>& days) {
    m_mode = Mode::done;
    m_done = items;
    m_notes.clear();
    m_noteKeys.clear();
    m_keyIndex.clear();
    m_firstLines.clear();
    m_rows.clear();
    m_hovered.reset();
    m_pressed.reset();
    rebuildEntries(days, Kind::done, items.size());
}

// Swaps items one for one, so the day groups must still hold for the new ones; spliceDone() is for
// changes in number. `to` is exclusive: from 3 with 2 items replaces 3 and 4 and needs a list of
// at least 5. A wrong mode, an empty list or a range outside the list changes nothing.
void HistoryRows::replaceDone(qsizetype from, const QList<DoneItem>& items) {
    const qsizetype to = from + items.size();
    if (m_mode != Mode::done || from < 0 || to > m_done.size() || items.isEmpty())
        return;
    std::copy(items.cbegin(), items.cend(), m_done.begin() + from);
    linesChanged();
    // A widget's width is not negative, so a negative layout width is bound to differ in layOut(),
    // which will then lay out the whole list from the new items.
    if (m_layout.width() < 0)
        return update();
    // Only the rows of these items are measured again; a row that changes height moves the
    // ones under it.
    const HistoryLayout::Span span = m_layout.remeasure(Kind::done, from, to, m_guess);
    double bottom = span.bottom;
    // When rows below have shifted, the repaint reaches down to the widget's end instead of
    // stopping at the last replaced row.
    if (span.moved) {
        updateGeometry();
        bottom = height();
    }
    update(QRectF(0, span.top, width(), bottom - span.top).toAlignedRect());
}

// Replaces `count` items at `from` by any number of others. With 10 items, from 2, count 3 and one
// new item, the result is 2 + 1 + 5 = 8 items. `daysOf` is asked with the finished list, so the
// day counts add up to its size.
void HistoryRows::spliceDone(qsizetype from, qsizetype count, const QList<DoneItem>& items,
                             const std::function<QList<Day>(const QList<DoneItem>&)>& daysOf) {
    if (m_mode != Mode::done || from < 0 || count < 0 || from + count > m_done.size())
        return;
    QList<DoneItem> done;
    done.reserve(m_done.size() - count + items.size());
    done.append(m_done.constBegin(), m_done.constBegin() + from);
    done.append(items);
    done.append(m_done.constBegin() + from + count, m_done.constEnd());
    m_done = std::move(done);
    const QList<Day> days = daysOf(m_done);
    // There are no laid out heights to keep yet, so the plain rebuild does the job.
    if (m_layout.width() < 0) {
        rebuildEntries(days, Kind::done, m_done.size());
        return;
    }
    // Laying out ten thousand rows again costs more than a keystroke may: the rows that stay
    // keep their heights.
    setDays(days);
    // Set before the splice, because guessHeight() reads it for the headings. The keyboard's line
    // is looked for last, in the spliced layout. No buttons are synced here, since completed
    // priorities have none.
    m_headingHeight = HistoryRowPainter::headingHeight();
    m_layout.splice(Kind::done, from, count, items.size(), dayCounts(days), m_done.size(), m_guess);
    updateGeometry();
    update();
    linesChanged();
    refindCurrent();
}

// m_headings and m_headingDays run in parallel, one entry per day, and a heading entry's `item`
// indexes both.
void HistoryRows::setDays(const QList<Day>& days) {
    m_headings.clear();
    m_headingDays.clear();
    m_headings.reserve(days.size());
    m_headingDays.reserve(days.size());
    for (const Day& day : days) {
        m_headings.append(day.heading);
        m_headingDays.append(day.day);
    }
}

QList<qsizetype> HistoryRows::dayCounts(const QList<Day>& days) {
    QList<qsizetype> counts;
    counts.reserve(days.size());
    for (const Day& day : days)
        counts.append(day.count);
    return counts;
}

// Headings already worded stay as they are until setDays() fills the list again.
void HistoryRows::setDayLabels(std::function<QString(double)> labelOf) {
    m_labelOf = std::move(labelOf);
}

// A heading that came empty is worded when first asked for and then kept, so a long list does not
// word days nobody scrolls to. Without a label function it stays empty.
const QString& HistoryRows::headingOf(qsizetype index) const {
    QString& heading = m_headings[index];
    if (heading.isEmpty() && m_labelOf)
        heading = m_labelOf(m_headingDays[index]);
    return heading;
}

QStringList HistoryRows::headings() const {
    for (qsizetype i = 0; i < m_headings.size(); ++i)
        headingOf(i);
    return m_headings;
}

// setDays() and the new layout come before syncChrome(), which asks for row frames and so lays the
// list out. `count` is the number of notes or items, without the headings.
void HistoryRows::rebuildEntries(const QList<Day>& days, Kind kind, qsizetype count) {
    setDays(days);
    m_layout = HistoryLayout(dayCounts(days), kind, count);
    relayout();
    syncChrome();
    linesChanged();
    refindCurrent();
}

void HistoryRows::setEditingId(const std::optional<QString>& id) {
    if (id == m_editingId)
        return;
    m_editingId = id;
    // Compared by the note's id, not the row's key, so rows that share an id are marked together.
    for (const auto& row : std::as_const(m_rows))
        row->setEditing(id == row->note().id);
    update();
}

void HistoryRows::setCodeColor(const RGBA& colour) {
    if (colour == m_code)
        return;
    m_code = colour;
    relayout(); // a preview is laid out with its colours
}

// Measures nothing itself: it marks the layout as out of date, and the next layOut() does the
// work. Several changes in a row so cost one pass.
void HistoryRows::relayout() {
    m_layout.invalidate();
    updateGeometry();
    update();
}

// Runs lazily from whatever needs a frame or a position, and returns at once while the width is
// unchanged. The heading height is refreshed first because guessHeight() relies on it.
void HistoryRows::layOut() const {
    if (double(width()) == m_layout.width())
        return;
    m_headingHeight = HistoryRowPainter::headingHeight();
    m_layout.layOut(width(), m_guess);
}

// The second value tells the layout whether the height is a guess still to be settled. Nothing is
// shaped here for a note or title that has not been measured, which keeps a pass over a long list
// cheap.
HistoryLayout::Size HistoryRows::guessHeight(const Entry& entry, double width) const {
    switch (entry.kind) {
    case Kind::heading:
        return {m_headingHeight, false};
    case Kind::note: {
        // Rows not made yet are guessed from their notes' first lines.
        const auto it = m_rows.constFind(m_noteKeys[entry.item]);
        const NoteRow* row = it == m_rows.cend() ? nullptr : it->get();
        // Measured counts for the present code colour; after setCodeColor() a row may be back to a
        // guess.
        if (row && row->isMeasured(m_code))
            return {row->height(width, m_code), false};
        if (row)
            return {row->estimatedHeight(width), true};
        const FirstLines& lines = m_firstLines[entry.item];
        return {NoteRow::estimatedHeight(lines.first, lines.second, width), true};
    }
    case Kind::done: {
        const DoneItem& item = m_done[entry.item];
        const bool measured = m_painter.isMeasured(item);
        return {m_painter.doneHeight(item, width, measured), !measured};
    }
    }
    return {};
}

// Unlike guessHeight(), this makes the note's row and shapes its text, so it is meant for lines
// about to be drawn or reached by the keyboard.
double HistoryRows::exactHeight(const Entry& entry, double width) const {
    switch (entry.kind) {
    case Kind::heading:
        return HistoryRowPainter::headingHeight();
    case Kind::note:
        return rowAt(entry.item)->height(width, m_code);
    case Kind::done:
        return m_painter.doneHeight(m_done[entry.item], width);
    }
    return 0;
}

// Settles the lines between the area's top and bottom. If that changes the layout, the widget's
// own height and the rows under the buttons may have moved, so both are brought up to date.
void HistoryRows::measure(const QRectF& area) {
    layOut();
    if (m_layout.settle(area.top(), area.bottom(), m_exact)) {
        updateGeometry();
        placeChrome();
    }
}

int HistoryRows::heightForWidth(int width) const {
    // A layout tries several widths before it settles, and each costs a pass over the whole
    // list: the layout keeps the answers until a row changes.
    m_headingHeight = HistoryRowPainter::headingHeight();
    return m_layout.heightFor(width, m_guess);
}

// Before the widget has a real width, 200 stands in, so that the text is not wrapped into a
// needlessly tall column.
QSize HistoryRows::sizeHint() const {
    const int w = std::max(width(), 200);
    return {w, heightForWidth(w)};
}

QSize HistoryRows::minimumSizeHint() const {
    return {0, 0};
}

std::optional<QString> HistoryRows::noteKeyAt(QPointF at) const {
    layOut();
    const qsizetype index = m_layout.indexAt(at.y());
    // While a mouse button is held, Qt sends events from outside the widget too; a point beside
    // the list must not count as lying on the row at that height.
    if (index < 0 || m_layout.kind(index) != Kind::note || at.x() < 0 || at.x() >= width())
        return std::nullopt;
    return m_noteKeys[m_layout.line(index).item];
}

QRectF HistoryRows::frameOf(const QString& key) const {
    layOut();
    return m_layout.frame(m_layout.indexOf(Kind::note, m_keyIndex.value(key, -1)));
}

QRectF HistoryRows::optionsFrame(qsizetype index) const {
    if (lineKind(index) != Kind::note)
        return {};
    return HistoryRowPainter::optionsFrame(lineFrame(index));
}

QRectF HistoryRows::ringFrame(qsizetype index) const {
    const QRectF frame = lineFrame(index);
    return HistoryRowPainter::ringFrame(frame, !frame.isNull() && lineKind(index) == Kind::heading);
}

QRectF HistoryRows::currentFrame() const {
    return m_cursor.line() < 0 ? QRectF() : ringFrame(m_cursor.line());
}

void HistoryRows::setCurrentLine(qsizetype index) {
    moveCurrent(index);
}

void HistoryRows::moveCurrent(qsizetype index) {
    if (m_layout.isEmpty())
        return;
    index = std::clamp(index, qsizetype(0), m_layout.size() - 1);
    // The old ring's frame is taken before the cursor moves and before measuring, which can shift
    // lines; afterwards the place to wipe could no longer be worked out.
    const QRectF old = currentFrame();
    // The anchor is what refindCurrent() later searches for: a note's key or a heading's day. A
    // completed priority has neither and is held by its position.
    const Entry& entry = m_layout.line(index);
    HistoryCursor::Anchor anchor;
    if (entry.kind == Kind::note)
        anchor.key = m_noteKeys[entry.item];
    else if (entry.kind == Kind::heading)
        anchor.day = m_headingDays[entry.item];
    m_cursor.moveTo(index, m_layout.size(), std::move(anchor));
    // Measured now, so that the ring and the scroll that brings it into sight land where the
    // line will be drawn.
    measure(lineFrame(index));
    // The ring is drawn around the frame, so both repaints are widened by its width; otherwise
    // traces of the old one would stay.
    const double ring = Theme::focusRingWidth;
    update(old.adjusted(-ring, -ring, ring, ring).toAlignedRect());
    update(currentFrame().adjusted(-ring, -ring, ring, ring).toAlignedRect());
    // Without focus the line still moves, as after a rebuild, but nobody is told, so the view does
    // not jump and a screen reader stays quiet.
    if (hasFocus()) {
        Q_EMIT currentMoved();
        announceCurrent();
    }
}

// After the list changed, the line index may point at something else, so the anchor is looked up
// in the new layout. If it is gone, found stays -1 and the cursor picks a line from the new size,
// or none, in which case it is cleared. Needs the new keys, headings and layout in place.
void HistoryRows::refindCurrent() {
    if (m_cursor.line() < 0)
        return;
    const HistoryCursor::Anchor& anchor = m_cursor.anchor();
    qsizetype found = -1;
    if (anchor.key) {
        found = m_layout.indexOf(Kind::note, m_keyIndex.value(*anchor.key, -1));
    } else if (anchor.day) {
        for (qsizetype i = 0; i < m_layout.size() && found < 0; ++i)
            if (m_layout.kind(i) == Kind::heading &&
                m_headingDays[m_layout.line(i).item] == *anchor.day)
                found = i;
    }
    const qsizetype line = m_cursor.refound(found, m_layout.size());
    if (line < 0)
        m_cursor.clear();
    else
        moveCurrent(line);
}

void HistoryRows::announceCurrent() {
    if (m_announcing)
        return;
    // The flag merges several moves in one turn of the event loop into a single announcement, for
    // the line that is current when the queued call runs. With `this` as context, the call is
    // dropped if the list is destroyed first.
    m_announcing = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_announcing = false;
            // Told whether or not a screen reader has said it listens yet: one line's
            // interface, kept until the list changes, is all it costs.
            if (!hasFocus() || m_cursor.line() < 0)
                return;
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
            if (QAccessibleInterface* line = list ? list->child(int(m_cursor.line())) : nullptr) {
                QAccessibleEvent event(line, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
        },
        Qt::QueuedConnection);
}

void HistoryRows::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // A page is what the list shows of itself, in its scroll area or window.
    const bool paging = key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // The cursor pages by the lines' positions, so the layout has to be current before the step is
    // worked out.
    if (paging)
        layOut();
    // The visible part, not the widget's own height, which in a scroll area is that of the whole
    // list.
    const double page = paging ? double(visibleRegion().boundingRect().height()) : 0;
    const HistoryCursor::Step step =
        m_cursor.step(key, event->modifiers(), event->isAutoRepeat(), m_layout, page);
    switch (step.action) {
    case HistoryCursor::Action::ignore:
        // Passed on unaccepted, so that a parent can still use the key.
        return QWidget::keyPressEvent(event);
    case HistoryCursor::Action::none:
        break;
    case HistoryCursor::Action::move:
        moveCurrent(step.line);
        break;
    case HistoryCursor::Action::toggle:
        toggleExpanded(m_noteKeys[m_layout.line(step.line).item]);
        moveCurrent(step.line); // the ring follows the row's new size, still in sight
        if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this))
            if (QAccessibleInterface* line = list->child(int(step.line))) {
                // The state given to this event names what changed, not its new value, so expanded
                // is set for folding as well as for unfolding.
                QAccessible::State changed;
                changed.expanded = true;
                QAccessibleStateChangeEvent folded(line, changed);
                QAccessible::updateAccessibility(&folded);
            }
        break;
    case HistoryCursor::Action::menu:
        openMenuFromKeyboard(m_noteKeys[m_layout.line(step.line).item]);
        break;
    }
    event->accept();
}

// moveCurrent() is called even when the line stays the same, since it also repaints the ring,
// emits currentMoved() and announces the line.
void HistoryRows::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The first time in, the first line; after that, the line the keyboard left.
    moveCurrent(m_cursor.line() < 0 ? 0 : m_cursor.line());
}

void HistoryRows::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    const double ring = Theme::focusRingWidth;
    update(currentFrame().adjusted(-ring, -ring, ring, ring).toAlignedRect());
}

void HistoryRows::toggleMenu(const QString& key) {
    if (m_keyIndex.contains(key))
        m_menus.toggle(HistoryRowChrome::menuId(key));
}

void HistoryRows::openMenuFromKeyboard(const QString& key) {
    if (!m_keyIndex.contains(key))
        return;
    // toggle() would close a menu that is already open, hence the check. Opening it runs
    // menusChanged() and through it syncChrome(), which makes the RowMenu, so rowMenu() has to be
    // asked afterwards.
    if (!m_menus.isOpen(HistoryRowChrome::menuId(key)))
        m_menus.toggle(HistoryRowChrome::menuId(key));
    if (RowMenu* menu = rowMenu(key))
        menu->focusWhenOpen(this);
}

void HistoryRows::toggleExpanded(const QString& key) {
    if (NoteRow* row = noteRow(key)) {
        const bool expanded = row->expanded = !row->expanded;
        // Once the row is measured, guessHeight() returns its exact height in the next layout, and
        // the lines below land in their final place at once. The buttons are synced after
        // relayout() so that they follow the new frames.
        row->height(width(), m_code); // measured now: the row is in sight
        relayout();
        syncChrome();
        Q_EMIT noteToggled(expanded);
    }
}

// The old row is told before m_hovered changes, and syncChrome() runs after, because it reads
// m_hovered to choose the buttons.
void HistoryRows::setHovered(const std::optional<QString>& key) {
    if (key == m_hovered)
        return;
    if (NoteRow* old = m_hovered ? noteRow(*m_hovered) : nullptr)
        old->setHovering(false);
    m_hovered = key;
    if (NoteRow* row = key ? noteRow(*key) : nullptr)
        row->setHovering(true);
    setCursor(key ? Qt::PointingHandCursor : Qt::ArrowCursor);
    syncChrome();
    update();
}

// Other menus share the MenuState; an id that is not a note's gives no key and so counts here as
// closed. When the menu goes from note a to note b, a loses its open mark and its armed Delete,
// then b is marked and the buttons are synced.
void HistoryRows::menusChanged() {
    const std::optional<QString> key = HistoryRowChrome::keyOfMenu(m_menus.openID());
    if (key == m_menuKey)
        return;
    if (NoteRow* old = m_menuKey ? noteRow(*m_menuKey) : nullptr) {
        old->setMenuOpen(false);
        old->confirming = false; // a closed menu forgets the first click on Delete
    }
    m_menuKey = key;
    if (NoteRow* row = key ? noteRow(*key) : nullptr)
        row->setMenuOpen(true);
    syncChrome();
    update();
}

// An index outside the list gives a default Line. Notes carry their key and time, completed
// priorities a time without a key, headings just their text.
HistoryRows::Line HistoryRows::line(qsizetype index) const {
    if (index < 0 || index >= m_layout.size())
        return {};
    const Entry& entry = m_layout.line(index);
    Line line;
    line.kind = entry.kind;
    switch (entry.kind) {
    case Kind::heading:
        line.text = headingOf(entry.item);
        break;
    case Kind::note: {
        line.key = m_noteKeys[entry.item];
        const Note& note = m_notes[entry.item];
        line.text = Markdown::spoken(note.text);
        line.time = Stamp::time(note.createdAt);
        break;
    }
    case Kind::done:
        line.text = m_done[entry.item].title;
        line.time = Stamp::time(m_done[entry.item].at);
        break;
    }
    return line;
}

// Outside the list the answer is heading, the kind without a key or options button, so
// optionsFrame() returns an empty frame there.
HistoryRows::Kind HistoryRows::lineKind(qsizetype index) const {
    return index < 0 || index >= m_layout.size() ? Kind::heading : m_layout.kind(index);
}

QRectF HistoryRows::lineFrame(qsizetype index) const {
    layOut();
    return m_layout.frame(index);
}

bool HistoryRows::isExpanded(const QString& key) const {
    const NoteRow* row = noteRow(key);
    return row && row->expanded;
}

bool HistoryRows::isConfirmingDelete(const QString& key) const {
    const NoteRow* row = noteRow(key);
    return row && row->confirming;
}

void HistoryRows::editNote(const QString& key) {
    const NoteRow* row = noteRow(key);
    if (!row)
        return;
    // The id and the callback are copied first: the row may be gone once the callback starts to
    // change the list.
    const QString id = row->note().id;
    if (m_menus.isOpen(HistoryRowChrome::menuId(key)))
        m_menus.close();
    if (const auto edit = m_actions.onEdit)
        edit(id); // last: loading the note may rebuild this list
}

// Takes two calls: the first opens the menu and arms the row, the second deletes the note. Closing
// the menu in between disarms it through menusChanged(), so the count starts again.
void HistoryRows::deleteNote(const QString& key) {
    NoteRow* row = noteRow(key);
    if (!row)
        return;
    if (row->confirming) {
        // Copied before close() and the callback, after which the row may no longer exist.
        const QString id = row->note().id;
        m_menus.close();
        if (const auto remove = m_actions.onDelete)
            remove(id); // last: the row goes with its note
        return;
    }
    // The menu shows what is asked, and closing it forgets the first Delete, as with clicks.
    if (!m_menus.isOpen(HistoryRowChrome::menuId(key)))
        m_menus.toggle(HistoryRowChrome::menuId(key));
    // The row is looked up again because opening the menu has run menusChanged(). Arming changes
    // the entry's wording, so a menu already built is refreshed to show "Confirm delete".
    if (NoteRow* open = noteRow(key)) {
        open->confirming = true;
        if (RowMenu* menu = rowMenu(key))
            menu->refresh();
    }
}

void HistoryRows::linesChanged() {
    // Counted up even when accessibility is inactive, so the version tells of changes for which no
    // event was sent.
    ++m_linesVersion;
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

QList<PanelMenuItem> HistoryRows::menuItems(const QString& key) const {
    const NoteRow* row = noteRow(key);
    if (!row)
        return {};
    // The entries hold copies of the id, key and callbacks rather than the row, since a menu entry
    // can be chosen after the list has been rebuilt.
    const QString id = row->note().id;
    const bool confirming = row->confirming;
    QList<PanelMenuItem> items;
    items.append(PanelMenuItem(Lucide::pencil, tr("Edit"), [edit = m_actions.onEdit, id] {
        if (edit)
            edit(id);
    }));
    // The first click arms the entry; only the second deletes.
    QPointer<const HistoryRows> self(this);
    // Arming leaves the menu open (withCloses is false then), because closing it would reset
    // `confirming` in menusChanged() and the second click could not be reached. `self` guards
    // against a list destroyed while the entry still exists.
    items.append(PanelMenuItem(Lucide::trash2, confirming ? tr("Confirm delete") : tr("Delete"),
                               [self, key, id, confirming, remove = m_actions.onDelete] {
                                   if (confirming) {
                                       if (remove)
                                           remove(id);
                                   } else if (self) {
                                       if (NoteRow* row = self->noteRow(key)) {
                                           row->confirming = true;
                                           if (RowMenu* menu = self->rowMenu(key))
                                               menu->refresh();
                                       }
                                   }
                               })
                     .withDanger()
                     .withArmed(confirming)
                     .withCloses(confirming));
    return items;
}

PanelAct* HistoryRows::menuButton(const QString& key) const {
    return m_chrome.button(key);
}

RowMenu* HistoryRows::rowMenu(const QString& key) const {
    return m_chrome.menu(key);
}

// A note that is both hovered and has its menu open enters the set once and gets one button. Keys
// no longer on the list are left out, so sync() removes their buttons.
void HistoryRows::syncChrome() {
    QSet<QString> wanted;
    for (const std::optional<QString>& key : {m_hovered, m_menuKey})
        if (key && m_keyIndex.contains(*key))
            wanted.insert(*key);
    m_chrome.sync(wanted, m_menuKey, [this](const QString& key) { return frameOf(key); });
}

void HistoryRows::placeChrome() {
    m_chrome.place([this](const QString& key) { return frameOf(key); });
}

void HistoryRows::resizeEvent(QResizeEvent*) {
    // frameOf() lays the list out at the new width first, so the buttons land on the rewrapped
    // rows.
    placeChrome();
}

void HistoryRows::mouseMoveEvent(QMouseEvent* event) {
    if (m_mode == Mode::notes)
        setHovered(noteKeyAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void HistoryRows::leaveEvent(QEvent* event) {
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void HistoryRows::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_mode != Mode::notes)
        return QWidget::mousePressEvent(event);
    // Not passed to QWidget, which would ignore the press; keeping it accepted brings the release
    // here too. Over a heading there is no key, and the release then does nothing.
    m_pressed = noteKeyAt(event->position());
    if (NoteRow* row = m_pressed ? noteRow(*m_pressed) : nullptr) {
        row->pressed = true;
        update();
    }
}

void HistoryRows::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // Emptied before the note is toggled, so that whatever noteToggled() sets off finds no press
    // still pending.
    const QString pressed = *std::exchange(m_pressed, std::nullopt);
    if (NoteRow* row = noteRow(pressed))
        row->pressed = false;
    update();
    // A click opens or folds the note; letting go elsewhere does nothing.
    if (noteKeyAt(event->position()) != pressed)
        return;
    layOut();
    // Found before toggling: folding a tall note clicked near its bottom would put another line
    // under the same point.
    const qsizetype line = m_layout.indexAt(event->position().y());
    toggleExpanded(pressed);
    // The keyboard, when here, moves to the note clicked.
    if (hasFocus() && line >= 0)
        moveCurrent(line);
}

void HistoryRows::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update(); // the check marks follow the accent
}

void HistoryRows::paintEvent(QPaintEvent* event) {
    const QRect area = event->rect();
    // Settled before the loop, so that the tops and heights used for drawing are those of the
    // measured text and do not shift halfway.
    measure(area);
    QPainter p(this);
    for (qsizetype i = m_layout.firstBelow(area.top()); i < m_layout.size(); ++i) {
        const Entry& entry = m_layout.line(i);
        // QRect::bottom() is the last pixel inside: an area from 0 with height 100 has bottom 99,
        // so a line at 99.5 is still drawn and one at 100 ends the loop.
        if (entry.top >= area.bottom() + 1)
            break;
        switch (entry.kind) {
        case Kind::heading:
            m_painter.paintHeading(p, headingOf(entry.item), entry.top, width());
            break;
        case Kind::note:
            rowAt(entry.item)->paint(p, QRectF(0, entry.top, width(), entry.height), m_code);
            break;
        case Kind::done:
            m_painter.paintDone(p, m_done[entry.item], entry.top, width(),
                                toQColor(accentOf(this)));
            break;
        }
    }
    // Drawn after the lines so that none paints over it. The test is widened by 2 because the ring
    // reaches outside its frame and may touch an area that the frame itself misses.
    if (hasFocus() && m_cursor.line() >= 0) {
        const QRectF ring = currentFrame();
        if (ring.intersects(QRectF(area).adjusted(-2, -2, 2, 2)))
            paintFocusRing(p, focusRingPath(ring), this);
    }
}
