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
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Headings, completed priorities and menus keep to the text column, this far inside the
// view; the note rows' highlights reach out to the view's edges.
constexpr double inset = 10;
constexpr double headingTop = 22, headingBottom = 8;
constexpr double donePadY = 7, doneIcon = 14, doneGap = 10, doneTop = 2;
constexpr double buttonTop = 5, buttonTrailing = 6, buttonSize = 28; // a PanelAct's size
// The focus ring of a heading surrounds its line of text, this far outside it.
constexpr double headingRingPad = 4;
const QString menuPrefix = QStringLiteral("note-");

QFont headingFont() {
    return Theme::ui(12);
}
QFont doneFont() {
    return Theme::ui(13);
}
QFont timeFont() {
    return Theme::ui(11.5);
}
double headingHeight() {
    return headingTop + QFontMetricsF(headingFont()).height() + headingBottom;
}
double doneTitleWidth(double width, double timeColumn) {
    return std::max(width - 2 * inset - doneIcon - 2 * doneGap - timeColumn, 1.0);
}
} // namespace

HistoryRows::HistoryRows(Actions actions, MenuState& menus, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_menus(menus),
      m_code(Settings{}.breakColor()) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    // Tab reaches the list, a click does not: clicking a note leaves the caret in the editor.
    setFocusPolicy(Qt::TabFocus);
    connect(&m_menus, &MenuState::openIDChanged, this, &HistoryRows::menusChanged);
    menusChanged();
    static const bool accessible = [] {
        QAccessible::installFactory(&HistoryRowsAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
}

HistoryRows::~HistoryRows() {
    for (const Chrome& chrome : std::as_const(m_chrome)) {
        delete chrome.anchor;
        delete chrome.button;
    }
}

NoteRow* HistoryRows::noteRow(const QString& key) const {
    if (const auto it = m_rows.constFind(key); it != m_rows.cend())
        return it->get();
    const auto index = m_keyIndex.constFind(key);
    return index == m_keyIndex.cend() ? nullptr : rowAt(*index);
}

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

void HistoryRows::showNotes(const QList<Note>& notes, const QList<Day>& days) {
    m_mode = Mode::notes;
    m_done.clear();
    m_doneTitles.clear();
    m_notes = notes;
    // Each note's key: its id, or for an id seen before "<id>#<n>".
    m_noteKeys.clear();
    m_noteKeys.reserve(notes.size());
    m_keyIndex.clear();
    m_keyIndex.reserve(notes.size());
    for (const Note& note : notes) {
        QString key = note.id;
        for (int n = 1; m_keyIndex.contains(key); ++n)
            key = note.id + QLatin1Char('#') + QString::number(n);
        m_keyIndex.insert(key, m_noteKeys.size());
        m_noteKeys.append(key);
    }
    // The rows made so far keep their state while their notes stay on the list.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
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

void HistoryRows::showDone(const QList<DoneItem>& items, const QList<Day>& days) {
    m_mode = Mode::done;
    m_done = items;
    m_notes.clear();
    m_noteKeys.clear();
    m_keyIndex.clear();
    m_rows.clear();
    m_hovered.reset();
    m_pressed.reset();
    rebuildEntries(days, Kind::done, items.size());
}

void HistoryRows::replaceDone(qsizetype from, const QList<DoneItem>& items) {
    const qsizetype to = from + items.size();
    if (m_mode != Mode::done || from < 0 || to > m_done.size() || items.isEmpty())
        return;
    std::copy(items.cbegin(), items.cend(), m_done.begin() + from);
    linesChanged();
    if (m_layoutWidth < 0)
        return update();
    // Only the rows of these items are measured again; a row that changes height moves the
    // ones under it.
    double top = -1;
    double bottom = 0;
    bool moved = false;
    for (Entry& entry : m_entries) {
        if (entry.kind != Kind::done || entry.item < from)
            continue;
        if (entry.item >= to)
            break;
        const double height = entry.height;
        measureDone(entry, m_layoutWidth);
        moved = moved || entry.height != height;
        if (top < 0)
            top = entry.top;
        bottom = entry.top + entry.height;
    }
    if (moved) {
        placeEntries();
        updateGeometry();
        bottom = height();
    }
    update(QRectF(0, top, width(), bottom - top).toAlignedRect());
}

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
    if (m_layoutWidth < 0) {
        rebuildEntries(days, Kind::done, m_done.size());
        return;
    }
    // Laying out ten thousand rows again costs more than a keystroke may: the rows that stay
    // keep their heights, by their place in the old list.
    const qsizetype added = items.size();
    QList<Entry> kept(m_done.size());
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.kind != Kind::done || (entry.item >= from && entry.item < from + count))
            continue;
        const qsizetype item = entry.item < from ? entry.item : entry.item - count + added;
        kept[item] = entry;
    }
    const double headingSize = headingHeight();
    setDays(days);
    m_entries.clear();
    m_entries.reserve(days.size() + m_done.size());
    qsizetype item = 0;
    qsizetype heading = 0;
    for (const Day& day : days) {
        m_entries.append({Kind::heading, heading++, 0, headingSize});
        for (qsizetype i = 0; i < day.count && item < m_done.size(); ++i, ++item) {
            Entry entry = kept[item];
            entry.kind = Kind::done;
            entry.item = item;
            if (item >= from && item < from + added)
                measureDone(entry, m_layoutWidth);
            m_entries.append(entry);
        }
    }
    placeEntries();
    updateGeometry();
    update();
    linesChanged();
    refindCurrent();
}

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

void HistoryRows::setDayLabels(std::function<QString(double)> labelOf) {
    m_labelOf = std::move(labelOf);
}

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

void HistoryRows::rebuildEntries(const QList<Day>& days, Kind kind, qsizetype count) {
    setDays(days);
    m_entries.clear();
    m_entries.reserve(days.size() + count);
    qsizetype item = 0;
    qsizetype heading = 0;
    for (const Day& day : days) {
        m_entries.append({Kind::heading, heading++});
        for (qsizetype i = 0; i < day.count && item < count; ++i) {
            Entry entry{kind, item++};
            if (kind == Kind::note) {
                const QString& text = m_notes[entry.item].text;
                const qsizetype end = text.indexOf(QLatin1Char('\n'));
                entry.firstLine = end < 0 ? text.size() : end;
                if (end >= 0) {
                    const qsizetype next = text.indexOf(QLatin1Char('\n'), end + 1);
                    entry.secondLine = (next < 0 ? text.size() : next) - end - 1;
                }
            }
            m_entries.append(entry);
        }
    }
    relayout();
    syncChrome();
    linesChanged();
    refindCurrent();
}

void HistoryRows::setEditingId(const std::optional<QString>& id) {
    if (id == m_editingId)
        return;
    m_editingId = id;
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

void HistoryRows::relayout() {
    m_layoutWidth = -1;
    m_heightsFor.clear();
    updateGeometry();
    update();
}

// Heights of rows not yet measured are guessed: shaping the text of ten thousand notes takes
// seconds, while a list only ever shows a screenful. Drawing measures what it shows.
void HistoryRows::layoutEntries(double width) const {
    if (width == m_layoutWidth)
        return;
    const double headingSize = headingHeight();
    for (Entry& entry : m_entries) {
        switch (entry.kind) {
        case Kind::heading:
            entry.height = headingSize;
            entry.estimated = false;
            break;
        case Kind::note:
            entry.height = noteHeight(entry, width, &entry.estimated);
            break;
        case Kind::done:
            measureDone(entry, width);
            break;
        }
    }
    m_layoutWidth = width;
    placeEntries();
}

double HistoryRows::noteHeight(const Entry& entry, double width, bool* estimated) const {
    // Rows not made yet are guessed from their notes' first lines.
    const auto it = m_rows.constFind(m_noteKeys[entry.item]);
    const NoteRow* row = it == m_rows.cend() ? nullptr : it->get();
    const bool guess = !row || !row->isMeasured(m_code);
    if (estimated)
        *estimated = guess;
    if (!guess)
        return row->height(width, m_code);
    return row ? row->estimatedHeight(width)
               : NoteRow::estimatedHeight(entry.firstLine, entry.secondLine, width);
}

void HistoryRows::measureDone(Entry& entry, double width) const {
    const DoneItem& item = m_done[entry.item];
    entry.estimated = !doneTitle(item.title).isMeasured();
    entry.height = doneHeight(item, width, !entry.estimated);
}

void HistoryRows::placeEntries() const {
    m_heightsFor.clear();
    double y = 0;
    for (Entry& entry : m_entries) {
        entry.top = y;
        y += entry.height;
    }
    m_total = y;
}

void HistoryRows::measure(const QRectF& area) {
    layoutEntries(width());
    bool moved = false;
    // Each measured row may push others into the area; a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        const auto first = std::upper_bound(m_entries.begin(), m_entries.end(), area.top(),
                                            [](double v, const Entry& e) { return v < e.top; });
        for (auto it = first == m_entries.begin() ? first : std::prev(first);
             it != m_entries.end() && it->top < area.bottom(); ++it) {
            if (!it->estimated)
                continue;
            it->estimated = false;
            const double exact = it->kind == Kind::note ? rowAt(it->item)->height(width(), m_code)
                                                        : doneHeight(m_done[it->item], width());
            if (exact != it->height) {
                it->height = exact;
                changed = true;
            }
        }
        if (!changed)
            break;
        placeEntries();
        moved = true;
    }
    if (moved) {
        updateGeometry();
        for (auto it = m_chrome.cbegin(); it != m_chrome.cend(); ++it)
            placeChrome(it.key(), *it);
    }
}

const WrappedText& HistoryRows::doneTitle(const QString& title) const {
    // Completed priorities repeat often; each title is measured once.
    auto it = m_doneTitles.find(title);
    if (it == m_doneTitles.end())
        it = m_doneTitles.emplace(title, WrappedText(title, doneFont())).first;
    return it->second;
}

double HistoryRows::doneHeight(const DoneItem& item, double width, bool measure) const {
    const WrappedText& title = doneTitle(item.title);
    // A guess needs no time: the narrowest time column will do.
    const double titleWidth =
        doneTitleWidth(width, measure ? timeOf(item.at).column : NoteRow::timeMinWidth);
    static const QFontMetricsF metrics(doneFont());
    const double text = measure
                            ? title.height(titleWidth)
                            : WrappedText::estimatedHeight(item.title, metrics.averageCharWidth(),
                                                           metrics.height(), 0, titleWidth);
    static const double timeHeight = QFontMetricsF(timeFont()).height();
    const double side = std::max(doneTop + doneIcon, doneTop + timeHeight);
    return 2 * donePadY + std::max(text, side);
}

const HistoryRows::Time& HistoryRows::timeOf(double at) const {
    auto it = m_times.constFind(at);
    if (it == m_times.cend()) {
        const QString text = Stamp::time(at);
        it = m_times.insert(at, {text, NoteRow::timeColumn(text)});
    }
    return *it;
}

int HistoryRows::heightForWidth(int width) const {
    // A layout tries several widths before it settles, and each costs a pass over the whole
    // list: the answers are kept until a row changes.
    if (m_layoutWidth < 0)
        layoutEntries(width);
    if (width == m_layoutWidth)
        return int(std::ceil(m_total));
    auto known = m_heightsFor.constFind(width);
    if (known == m_heightsFor.cend())
        known = m_heightsFor.insert(width, int(std::ceil(totalAt(width))));
    return *known;
}

double HistoryRows::totalAt(double width) const {
    // As layoutEntries works them out, without keeping them: the rows stay laid out at the
    // width they are shown at.
    const double headingSize = headingHeight();
    double total = 0;
    for (const Entry& entry : std::as_const(m_entries)) {
        switch (entry.kind) {
        case Kind::heading:
            total += headingSize;
            break;
        case Kind::note:
            total += noteHeight(entry, width);
            break;
        case Kind::done: {
            const DoneItem& item = m_done[entry.item];
            total += doneHeight(item, width, doneTitle(item.title).isMeasured());
            break;
        }
        }
    }
    return total;
}

QSize HistoryRows::sizeHint() const {
    const int w = std::max(width(), 200);
    return {w, heightForWidth(w)};
}

QSize HistoryRows::minimumSizeHint() const {
    return {0, 0};
}

const HistoryRows::Entry* HistoryRows::entryAt(double y) const {
    layoutEntries(width());
    const auto it = std::upper_bound(m_entries.cbegin(), m_entries.cend(), y,
                                     [](double v, const Entry& e) { return v < e.top; });
    if (it == m_entries.cbegin())
        return nullptr;
    const Entry& entry = *std::prev(it);
    return y < entry.top + entry.height ? &entry : nullptr;
}

std::optional<QString> HistoryRows::noteKeyAt(QPointF at) const {
    const Entry* entry = entryAt(at.y());
    if (!entry || entry->kind != Kind::note || at.x() < 0 || at.x() >= width())
        return std::nullopt;
    return m_noteKeys[entry->item];
}

QRectF HistoryRows::frameOf(const QString& key) const {
    layoutEntries(width());
    const qsizetype index = m_keyIndex.value(key, -1);
    for (const Entry& entry : m_entries)
        if (entry.kind == Kind::note && entry.item == index)
            return QRectF(0, entry.top, width(), entry.height);
    return {};
}

QRectF HistoryRows::optionsFrame(qsizetype index) const {
    if (index < 0 || index >= m_entries.size() || m_entries[index].kind != Kind::note)
        return {};
    const QRectF frame = lineFrame(index);
    return {frame.right() - buttonTrailing - buttonSize, frame.top() + buttonTop, buttonSize,
            buttonSize};
}

QRectF HistoryRows::ringFrame(qsizetype index) const {
    const QRectF frame = lineFrame(index);
    if (frame.isNull() || m_entries[index].kind != Kind::heading)
        return frame;
    // A heading's line stands under the space that parts the days.
    const double text = QFontMetricsF(headingFont()).height();
    return {0, frame.top() + headingTop - headingRingPad, frame.width(), text + 2 * headingRingPad};
}

QRectF HistoryRows::currentFrame() const {
    return m_current < 0 ? QRectF() : ringFrame(m_current);
}

void HistoryRows::setCurrentLine(qsizetype index) {
    moveCurrent(index);
}

void HistoryRows::moveCurrent(qsizetype index) {
    if (m_entries.isEmpty())
        return;
    index = std::clamp(index, qsizetype(0), m_entries.size() - 1);
    const QRectF old = currentFrame();
    m_current = index;
    const Entry& entry = m_entries[index];
    m_currentKey = entry.kind == Kind::note ? std::optional(m_noteKeys[entry.item]) : std::nullopt;
    m_currentDay =
        entry.kind == Kind::heading ? std::optional(m_headingDays[entry.item]) : std::nullopt;
    // Measured now, so that the ring and the scroll that brings it into sight land where the
    // line will be drawn.
    measure(lineFrame(index));
    const double ring = Theme::focusRingWidth;
    update(old.adjusted(-ring, -ring, ring, ring).toAlignedRect());
    update(currentFrame().adjusted(-ring, -ring, ring, ring).toAlignedRect());
    if (hasFocus()) {
        Q_EMIT currentMoved();
        announceCurrent();
    }
}

void HistoryRows::refindCurrent() {
    if (m_current < 0)
        return;
    qsizetype found = -1;
    if (m_currentKey) {
        const qsizetype item = m_keyIndex.value(*m_currentKey, -1);
        for (qsizetype i = 0; item >= 0 && i < m_entries.size() && found < 0; ++i)
            if (m_entries[i].kind == Kind::note && m_entries[i].item == item)
                found = i;
    } else if (m_currentDay) {
        for (qsizetype i = 0; i < m_entries.size() && found < 0; ++i)
            if (m_entries[i].kind == Kind::heading &&
                m_headingDays[m_entries[i].item] == *m_currentDay)
                found = i;
    }
    // Gone: the line that took its place.
    if (found < 0)
        found = std::min(m_current, m_entries.size() - 1);
    if (found < 0) {
        m_current = -1;
        m_currentKey.reset();
        m_currentDay.reset();
        return;
    }
    moveCurrent(found);
}

qsizetype HistoryRows::pageFrom(qsizetype index, int direction) const {
    const QRectF frame = lineFrame(index);
    // A page is what the list shows of itself, in its scroll area or window.
    const double page = std::max(double(visibleRegion().boundingRect().height()), frame.height());
    const double y = frame.top() + direction * page;
    const auto after = std::upper_bound(m_entries.cbegin(), m_entries.cend(), y,
                                        [](double v, const Entry& e) { return v < e.top; });
    qsizetype target = std::max(qsizetype(after - m_entries.cbegin()) - 1, qsizetype(0));
    if (target == index)
        target += direction;
    return std::clamp(target, qsizetype(0), m_entries.size() - 1);
}

void HistoryRows::announceCurrent() {
    if (m_announcing)
        return;
    m_announcing = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_announcing = false;
            // Told whether or not a screen reader has said it listens yet: one line's
            // interface, kept until the list changes, is all it costs.
            if (!hasFocus() || m_current < 0)
                return;
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
            if (QAccessibleInterface* line = list ? list->child(int(m_current)) : nullptr) {
                QAccessibleEvent event(line, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
        },
        Qt::QueuedConnection);
}

void HistoryRows::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (m_entries.isEmpty() || (mods != Qt::NoModifier && mods != Qt::ShiftModifier))
        return QWidget::keyPressEvent(event);
    const qsizetype at = std::max(m_current, qsizetype(0));
    const Entry& entry = m_entries[at];
    const std::optional<QString> note =
        entry.kind == Kind::note ? std::optional(m_noteKeys[entry.item]) : std::nullopt;
    const bool shift = mods == Qt::ShiftModifier;
    if (shift && key != Qt::Key_F10)
        return QWidget::keyPressEvent(event);
    switch (key) {
    case Qt::Key_Up:
        moveCurrent(m_current < 0 ? 0 : at - 1);
        break;
    case Qt::Key_Down:
        moveCurrent(m_current < 0 ? 0 : at + 1);
        break;
    case Qt::Key_Home:
        moveCurrent(0);
        break;
    case Qt::Key_End:
        moveCurrent(m_entries.size() - 1);
        break;
    case Qt::Key_PageUp:
        moveCurrent(pageFrom(at, -1));
        break;
    case Qt::Key_PageDown:
        moveCurrent(pageFrom(at, 1));
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!note)
            return QWidget::keyPressEvent(event);
        if (event->isAutoRepeat())
            break;
        toggleExpanded(*note);
        moveCurrent(at); // the ring follows the row's new size, still in sight
        if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this))
            if (QAccessibleInterface* line = list->child(int(at))) {
                QAccessible::State changed;
                changed.expanded = true;
                QAccessibleStateChangeEvent folded(line, changed);
                QAccessible::updateAccessibility(&folded);
            }
        break;
    }
    case Qt::Key_Menu:
    case Qt::Key_F10:
        if (!note || (key == Qt::Key_F10) != shift)
            return QWidget::keyPressEvent(event);
        openMenuFromKeyboard(*note);
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    event->accept();
}

void HistoryRows::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The first time in, the first line; after that, the line the keyboard left.
    moveCurrent(m_current < 0 ? 0 : m_current);
}

void HistoryRows::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    const double ring = Theme::focusRingWidth;
    update(currentFrame().adjusted(-ring, -ring, ring, ring).toAlignedRect());
}

void HistoryRows::toggleMenu(const QString& key) {
    if (m_keyIndex.contains(key))
        m_menus.toggle(menuPrefix + key);
}

void HistoryRows::openMenuFromKeyboard(const QString& key) {
    if (!m_keyIndex.contains(key))
        return;
    if (!m_menus.isOpen(menuPrefix + key))
        m_menus.toggle(menuPrefix + key);
    if (RowMenu* menu = rowMenu(key))
        menu->focusWhenOpen(this);
}

void HistoryRows::toggleExpanded(const QString& key) {
    if (NoteRow* row = noteRow(key)) {
        row->expanded = !row->expanded;
        row->height(width(), m_code); // measured now: the row is in sight
        relayout();
        syncChrome();
    }
}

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

void HistoryRows::menusChanged() {
    const std::optional<QString> open = m_menus.openID();
    std::optional<QString> key;
    if (open && open->startsWith(menuPrefix))
        key = open->mid(menuPrefix.size());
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

HistoryRows::Line HistoryRows::line(qsizetype index) const {
    if (index < 0 || index >= m_entries.size())
        return {};
    const Entry& entry = m_entries[index];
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

HistoryRows::Kind HistoryRows::lineKind(qsizetype index) const {
    return index < 0 || index >= m_entries.size() ? Kind::heading : m_entries[index].kind;
}

QRectF HistoryRows::lineFrame(qsizetype index) const {
    layoutEntries(width());
    if (index < 0 || index >= m_entries.size())
        return {};
    const Entry& entry = m_entries[index];
    return {0, entry.top, double(width()), entry.height};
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
    const QString id = row->note().id;
    if (m_menus.isOpen(menuPrefix + key))
        m_menus.close();
    if (const auto edit = m_actions.onEdit)
        edit(id); // last: loading the note may rebuild this list
}

void HistoryRows::deleteNote(const QString& key) {
    NoteRow* row = noteRow(key);
    if (!row)
        return;
    if (row->confirming) {
        const QString id = row->note().id;
        m_menus.close();
        if (const auto remove = m_actions.onDelete)
            remove(id); // last: the row goes with its note
        return;
    }
    // The menu shows what is asked, and closing it forgets the first Delete, as with clicks.
    if (!m_menus.isOpen(menuPrefix + key))
        m_menus.toggle(menuPrefix + key);
    if (NoteRow* open = noteRow(key)) {
        open->confirming = true;
        if (RowMenu* menu = rowMenu(key))
            menu->refresh();
    }
}

void HistoryRows::linesChanged() {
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
    const QString id = row->note().id;
    const bool confirming = row->confirming;
    QList<PanelMenuItem> items;
    items.append(
        PanelMenuItem(Lucide::pencil, tr("Edit"), [edit = m_actions.onEdit, id] {
            if (edit)
                edit(id);
        }));
    // The first click arms the entry; only the second deletes.
    QPointer<const HistoryRows> self(this);
    items.append(
        PanelMenuItem(Lucide::trash2,
                      confirming ? tr("Confirm delete") : tr("Delete"),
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
    const auto it = m_chrome.constFind(key);
    return it == m_chrome.cend() ? nullptr : it->button.data();
}

RowMenu* HistoryRows::rowMenu(const QString& key) const {
    const auto it = m_chrome.constFind(key);
    return it == m_chrome.cend() ? nullptr : it->menu;
}

void HistoryRows::syncChrome() {
    QSet<QString> wanted;
    for (const std::optional<QString>& key : {m_hovered, m_menuKey})
        if (key && m_keyIndex.contains(*key))
            wanted.insert(*key);
    for (auto it = m_chrome.begin(); it != m_chrome.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        // Later: this may run inside a click on the button or in the menu.
        if (it->anchor)
            it->anchor->deleteLater();
        if (it->button) {
            it->button->hide();
            it->button->deleteLater();
        }
        it = m_chrome.erase(it);
    }
    for (const QString& key : std::as_const(wanted)) {
        auto it = m_chrome.find(key);
        if (it == m_chrome.end()) {
            Chrome chrome;
            chrome.anchor = new QWidget(this);
            chrome.anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
            PanelAct::Fields fields;
            fields.icon = Lucide::moreHorizontal;
            fields.name = tr("Note options");
            chrome.button = new PanelAct(fields, this);
            // The keyboard opens the menu from the list (the Menu key): the button, which
            // comes and goes with the pointer, is no Tab stop of its own.
            chrome.button->setFocusPolicy(Qt::NoFocus);
            chrome.menu = new RowMenu(m_menus, chrome.anchor, menuPrefix + key, chrome.button,
                                      [this, key] { return menuItems(key); });
            RowMenu::Placement placement;
            placement.inset = buttonTrailing;
            chrome.menu->setPlacement(placement);
            chrome.button->setAction([menu = chrome.menu] { menu->toggle(); });
            chrome.anchor->show();
            chrome.button->show();
            it = m_chrome.insert(key, chrome);
        }
        it->button->setOn(m_menuKey == key);
        placeChrome(key, *it);
    }
}

void HistoryRows::placeChrome(const QString& key, const Chrome& chrome) {
    const QRectF frame = frameOf(key);
    chrome.anchor->setGeometry(frame.toAlignedRect());
    chrome.button->move(int(std::lround(frame.right() - buttonTrailing - chrome.button->width())),
                        int(std::lround(frame.top() + buttonTop)));
}

void HistoryRows::resizeEvent(QResizeEvent*) {
    for (auto it = m_chrome.cbegin(); it != m_chrome.cend(); ++it)
        placeChrome(it.key(), *it);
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
    m_pressed = noteKeyAt(event->position());
    if (NoteRow* row = m_pressed ? noteRow(*m_pressed) : nullptr) {
        row->pressed = true;
        update();
    }
}

void HistoryRows::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    const QString pressed = *std::exchange(m_pressed, std::nullopt);
    if (NoteRow* row = noteRow(pressed))
        row->pressed = false;
    update();
    // A click opens or folds the note; letting go elsewhere does nothing.
    if (noteKeyAt(event->position()) != pressed)
        return;
    const Entry* entry = entryAt(event->position().y());
    const qsizetype line = entry ? entry - m_entries.constData() : -1;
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
    measure(area);
    QPainter p(this);
    const auto first = std::upper_bound(m_entries.cbegin(), m_entries.cend(), double(area.top()),
                                        [](double v, const Entry& e) { return v < e.top; });
    for (auto it = first == m_entries.cbegin() ? first : std::prev(first);
         it != m_entries.cend() && it->top < area.bottom() + 1; ++it) {
        switch (it->kind) {
        case Kind::heading:
            paintHeading(p, *it);
            break;
        case Kind::note:
            rowAt(it->item)->paint(p, QRectF(0, it->top, width(), it->height), m_code);
            break;
        case Kind::done:
            paintDone(p, *it);
            break;
        }
    }
    if (hasFocus() && m_current >= 0) {
        const QRectF ring = currentFrame();
        if (ring.intersects(QRectF(area).adjusted(-2, -2, 2, 2)))
            paintFocusRing(p, focusRingPath(ring), this);
    }
}

void HistoryRows::paintHeading(QPainter& p, const Entry& entry) const {
    p.setFont(headingFont());
    p.setPen(toQColor(Theme::ink3));
    const QFontMetricsF metrics(headingFont());
    const QString text =
        metrics.elidedText(headingOf(entry.item), Qt::ElideRight, width() - 2 * inset);
    p.drawText(QPointF(inset, entry.top + headingTop + metrics.ascent()), text);
}

void HistoryRows::paintDone(QPainter& p, const Entry& entry) const {
    const DoneItem& item = m_done[entry.item];
    const Time& time = timeOf(item.at);
    const double top = entry.top + donePadY;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    Icon::draw(p, QRectF(inset, top + doneTop, doneIcon, doneIcon), Lucide::check,
               toQColor(accentOf(this)), 2);
    const double titleX = inset + doneIcon + doneGap;
    doneTitle(item.title)
        .draw(p, QPointF(titleX, top), doneTitleWidth(width(), time.column),
              toQColor(Theme::inkRow));
    p.setFont(timeFont());
    p.setPen(toQColor(Theme::ink3));
    p.drawText(QRectF(width() - inset - time.column, top + doneTop, time.column,
                      QFontMetricsF(timeFont()).height()),
               Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, time.text);
    p.restore();
}
