#include <notes/HistoryList.h>

#include <notes/DisclosureRow.h>
#include <notes/HistoryRows.h>
#include <notes/NotesExport.h>
#include <notes/Stamp.h>

#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/Announcer.h>
#include <design/kit/PanelAct.h>
#include <design/kit/PanelEmpty.h>
#include <design/kit/PanelField.h>
#include <design/kit/PanelText.h>
#include <design/motion/FrameClock.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <utility>

namespace {
// Everything but the header's hover and the note rows keeps to the text column, this far
// inside the section.
constexpr int inset = 10;

// Fades the open part in and out by covering it with the panel's surface. An opacity
// effect would draw the whole list, however long, into a picture on every frame; the cover
// costs what is on screen.
class Veil : public QWidget {
public:
    Veil(const Animated<double>& reveal, QWidget* parent) : QWidget(parent), m_reveal(reveal) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).fillRect(event->rect(),
                                toQColor(Theme::panel.opacity(1 - m_reveal.value())));
    }

private:
    const Animated<double>& m_reveal;
};

// The local midnight of the day that holds `at`, as startOfDay gives it, read from the C
// library's calendar (which Qt's local time reads too) at a fraction of startOfDay's cost. A day
// whose clocks change near its midnight is left to startOfDay.
double localMidnight(double at) {
    const double seconds = std::floor(at / 1000);
    const time_t moment = time_t(seconds);
    tm local{};
    if (!localtime_r(&moment, &local))
        return startOfDay(at);
    const double midnight = seconds - ((local.tm_hour * 60.0 + local.tm_min) * 60 + local.tm_sec);
    const time_t start = time_t(midnight);
    const time_t before = start - 1;
    tm atStart{};
    tm justBefore{};
    if (!localtime_r(&start, &atStart) || !localtime_r(&before, &justBefore) ||
        atStart.tm_hour != 0 || atStart.tm_min != 0 || atStart.tm_sec != 0 ||
        atStart.tm_mday != local.tm_mday || atStart.tm_gmtoff != local.tm_gmtoff ||
        justBefore.tm_mday == local.tm_mday)
        return startOfDay(at);
    return midnight * 1000;
}

bool sameText(const QString& a, const QString& b) {
    // Notes that did not change share their text with the last list: no need to read it.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
} // namespace

// The days of a list, newest first, to be headed as seen from `today`. A list of ten thousand
// notes spans years: the calendar is asked once per day, and again only after midnight; the
// headings are worded as they come into sight (dayLabel).
template <typename Entry>
QList<HistoryRows::Day> HistoryList::dayHeadings(const QList<Entry>& entries, double Entry::*at,
                                                 double today) {
    if (today != m_daysToday) {
        m_dayEnds.clear();
        m_dayLabels.clear();
        m_daysToday = today;
    }
    tzset(); // the C library reads the time zone again only when told
    QList<double> times;
    times.reserve(entries.size());
    for (const Entry& entry : entries)
        times.append(entry.*at);
    double newer = -1; // the day found last, the next one in time
    const auto dayOf = [this, &newer](double at) {
        auto next = m_dayEnds.upperBound(at);
        if (next != m_dayEnds.begin() && at < std::prev(next).value())
            return newer = std::prev(next).key();
        const double day = localMidnight(at);
        // A day ends where the next begins; midnights closer than 26 hours are neighbours, as
        // a day is 23 to 25 hours long. Only after a gap is the calendar asked again.
        const double end = newer > day && newer - day < 26 * 3'600'000.0
                               ? newer
                               : localMidnight(day + 30 * 3'600'000.0);
        m_dayEnds.insert(day, end);
        return newer = day;
    };
    QList<HistoryRows::Day> days;
    const QList<HistoryModel::DayRun> runs = HistoryModel::dayRuns(times, dayOf);
    days.reserve(runs.size());
    for (const HistoryModel::DayRun& run : runs)
        days.append({m_dayLabels.value(run.day), run.count, run.day});
    return days;
}

QString HistoryList::dayLabel(double day) {
    auto label = m_dayLabels.constFind(day);
    if (label == m_dayLabels.constEnd())
        label = m_dayLabels.insert(day, Stamp::dayLabel(day, m_daysToday));
    return *label;
}

HistoryList::HistoryList(PomodoroStore& store, MenuState& menus,
                         const std::optional<QString>& editingId,
                         std::function<void(const QString&)> onEdit, bool open,
                         std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent), m_store(store), m_editingId(editingId), m_onEdit(std::move(onEdit)),
      m_onToggle(std::move(onToggle)), m_open(open), m_reveal(open ? 1.0 : 0.0, this) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* headerRow = new QWidget(this);
    auto* headerLine = new QHBoxLayout(headerRow);
    headerLine->setContentsMargins(0, 8, inset, 0);
    headerLine->setSpacing(8);
    m_header = new DisclosureRow(
        {15, 8, 12.5, 34},
        [this] {
            if (m_onToggle)
                m_onToggle();
        },
        headerRow);
    headerLine->addWidget(m_header, 1);
    PanelAct::Fields done;
    done.icon = Lucide::listChecks;
    done.action = [this] { setShowDone(!m_showDone); };
    m_doneToggle = new PanelAct(done, headerRow);
    headerLine->addWidget(m_doneToggle);
    PanelAct::Fields out;
    out.icon = Lucide::download;
    out.name = tr("Export all notes as markdown");
    out.size = 14;
    out.action = [this] { exportAll(); };
    m_export = new PanelAct(out, headerRow);
    headerLine->addWidget(m_export);
    column->addWidget(headerRow);

    m_openPart = new QWidget(this);
    auto* open_ = new QVBoxLayout(m_openPart);
    open_->setContentsMargins(0, 0, 0, 0);
    open_->setSpacing(0);
    m_searchBox = new QWidget(m_openPart);
    auto* searchLine = new QVBoxLayout(m_searchBox);
    searchLine->setContentsMargins(inset, 8, inset, 4);
    m_search = new PanelField(QString(), false, m_searchBox);
    connect(m_search, &PanelField::textChanged, this, &HistoryList::setQuery);
    searchLine->addWidget(m_search);
    open_->addWidget(m_searchBox);
    m_emptyBox = new QWidget(m_openPart);
    auto* emptyLine = new QVBoxLayout(m_emptyBox);
    emptyLine->setContentsMargins(inset, 8, inset, 0);
    m_empty = new PanelEmpty(QString(), QString(), false, m_emptyBox);
    emptyLine->addWidget(m_empty);
    open_->addWidget(m_emptyBox);
    HistoryRows::Actions actions;
    actions.onEdit = [this](const QString& id) {
        if (m_onEdit)
            m_onEdit(id);
    };
    actions.onDelete = [this](const QString& id) { m_store.deleteNote(id); };
    m_rows = new HistoryRows(std::move(actions), menus, m_openPart);
    m_rows->setEditingId(editingId);
    m_rows->setDayLabels([this](double day) { return dayLabel(day); });
    m_news = new Announcer(QString(), this);
    connect(m_rows, &HistoryRows::noteToggled, m_news, [this](bool expanded) {
        m_news->announce(expanded ? tr("Expanded") : tr("Collapsed"));
    });
    open_->addWidget(m_rows);
    column->addWidget(m_openPart);
    m_veil = new Veil(m_reveal, m_openPart);
    m_openPart->installEventFilter(this);

    m_preparing.setInterval(0);
    connect(&m_preparing, &QTimer::timeout, this, &HistoryList::prepareSearch);
    connect(&m_store, &PomodoroStore::notesChanged, this, &HistoryList::storeChanged);
    connect(&m_store, &PomodoroStore::timerChanged, this, &HistoryList::storeChanged);
    connect(&m_store, &PomodoroStore::settingsChanged, this,
            [this] { m_rows->setCodeColor(m_store.settings().breakColor()); });
    m_rows->setCodeColor(m_store.settings().breakColor());
    m_header->setOpen(open);
    recompute();
}

HistoryList::~HistoryList() = default;

bool HistoryList::eventFilter(QObject* watched, QEvent* event) {
    // The veil covers the open part as it grows.
    if (watched == m_openPart && event->type() == QEvent::Resize)
        m_veil->resize(m_openPart->size());
    return QWidget::eventFilter(watched, event);
}

PanelAct* HistoryList::doneToggle() const {
    return m_doneToggle->isVisibleTo(this) ? m_doneToggle : nullptr;
}

PanelAct* HistoryList::exportButton() const {
    return m_export->isVisibleTo(this) ? m_export : nullptr;
}

PanelField* HistoryList::searchField() const {
    return m_open && m_searchBox->isVisibleTo(m_openPart) ? m_search : nullptr;
}

PanelEmpty* HistoryList::emptyState() const {
    return m_open && m_emptyBox->isVisibleTo(m_openPart) ? m_empty : nullptr;
}

void HistoryList::setEditingId(const std::optional<QString>& id) {
    m_editingId = id;
    m_rows->setEditingId(id);
}

void HistoryList::setOpen(bool open) {
    if (open == m_open)
        return;
    m_open = open;
    m_header->setOpen(open);
    // The open part fades in as the section opens and out as it closes, and leaves the
    // layout once it has faded.
    if (open && m_openPart->isHidden())
        m_reveal.set(0);
    m_reveal.animate(open ? 1.0 : 0.0, Theme::ease(0.3));
    followFrames();
    refreshOpenPart();
}

void HistoryList::followFrames() {
    if (window() == this) {
        m_reveal.set(m_open ? 1.0 : 0.0);
        return;
    }
    if (m_frames)
        return;
    m_veil->resize(m_openPart->size());
    m_veil->show();
    m_veil->raise();
    m_frames = connect(FrameClock::of(this), &FrameClock::frame, this, [this] {
        m_veil->update();
        if (!m_reveal.isAnimating()) {
            m_veil->hide();
            disconnect(std::exchange(m_frames, {}));
            if (!m_open)
                m_openPart->hide();
        }
    });
}

void HistoryList::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    m_search->setText(query);
    refreshOpenPart();
}

void HistoryList::setShowDone(bool showDone) {
    if (showDone == m_showDone)
        return;
    m_showDone = showDone;
    refreshOpenPart();
}

HistoryList::Facts& HistoryList::factsOf(const Note& note) {
    Facts& facts = m_facts[note.id];
    if (!sameText(facts.text, note.text) || facts.createdAt != note.createdAt) {
        facts = Facts{note.text, note.createdAt, HistoryModel::isBlankNote(note.text), {}, {}};
    }
    return facts;
}

const QList<DoneItem>& HistoryList::doneOf(const Note& note) {
    Facts& facts = factsOf(note);
    if (!facts.done)
        facts.done = HistoryModel::doneItemsOf(note);
    return *facts.done;
}

const QString& HistoryList::searchableOf(const Note& note) {
    Facts& facts = factsOf(note);
    // The first keystroke of a search reads every note: an ASCII note is only lower-cased,
    // which is all its searchable form differs by, and costs a fraction of composing it.
    if (!facts.searchable)
        facts.searchable = QtPrivate::isAscii(note.text) ? note.text.toLower()
                                                         : HistoryModel::searchable(note.text);
    return *facts.searchable;
}

void HistoryList::prepareSearch() {
    const QList<Note>& notes = m_store.notes();
    // A slice of a millisecond or so per turn of the event loop.
    constexpr qsizetype slice = 256;
    for (qsizetype n = 0; n < slice && m_prepared < m_earlier.size(); ++n, ++m_prepared) {
        const qsizetype i = m_earlier[m_prepared];
        if (i < notes.size())
            searchableOf(notes[i]);
    }
    if (!m_open || m_prepared >= m_earlier.size())
        m_preparing.stop();
}

bool HistoryList::found(const Note& note, const QString& key) {
    return HistoryModel::matches(searchableOf(note), key);
}

// Whether a note is outside the earlier notes however the session's note changes: it is
// not there, or blank.
bool HistoryList::staysOutOfHistory(const std::optional<QString>& id) const {
    if (!id)
        return true;
    const std::optional<Note> note = m_store.note(*id);
    return !note || HistoryModel::isBlankNote(note->text);
}

// Follows the one write of the notes since the lists were worked out, when it leaves the
// earlier notes as they were: a text write into the session's note, or a blank note added
// (the one that the session's first keystroke creates). False when the lists must be worked
// out again.
bool HistoryList::followNotesWrite() {
    const PomodoroStore::NotesWrite& write = m_store.lastNotesWrite();
    if (write.revision == m_revision)
        return true;
    if (write.revision != m_revision + 1)
        return false;
    using Kind = PomodoroStore::NotesWrite::Kind;
    if (write.kind == Kind::Edited) {
        // The order and creation times stay; only the session's note may change its text.
        if (write.id != m_currentId)
            return false;
    } else if (write.kind == Kind::Appended) {
        const QList<Note>& notes = m_store.notes();
        const qsizetype at = notes.size() - 1;
        if (at < 0 || notes[at].id != write.id ||
            (write.id != m_currentId && !HistoryModel::isBlankNote(notes[at].text)))
            return false;
        // Into the newest-first order after the notes created at the same moment or later.
        const double created = notes[at].createdAt;
        const auto place = std::partition_point(m_order.begin(), m_order.end(), [&](qsizetype i) {
            return notes[i].createdAt >= created;
        });
        m_order.insert(place, at);
    } else {
        return false;
    }
    m_revision = write.revision;
    return true;
}

// Follows a new session note when neither it nor the last one moves into or out of the
// earlier notes (they are gone or blank, as a new session's note is until it is typed in).
bool HistoryList::followCurrentNote() {
    const std::optional<QString>& current = m_store.timer().noteId;
    if (current == m_currentId)
        return true;
    if (!staysOutOfHistory(m_currentId) || !staysOutOfHistory(current))
        return false;
    m_currentId = current;
    m_sessionRows = m_open && m_showDone ? locateSessionRows() : std::nullopt;
    return true;
}

// Where the session note's completed priorities stand in the completed list on show: after
// those of the notes before it (nowhere when its id is there twice). A new session's note is
// the newest: it is found at once.
std::optional<HistoryList::Rows> HistoryList::locateSessionRows() {
    if (!m_currentId)
        return std::nullopt;
    const QList<Note>& notes = m_store.notes();
    const QString key = HistoryModel::searchKey(m_query);
    std::optional<Rows> rows;
    qsizetype before = 0;
    for (const qsizetype i : std::as_const(m_order)) {
        if (notes[i].id == *m_currentId) {
            if (rows)
                return std::nullopt;
            rows = Rows{before, shownDone(doneOf(notes[i]), key).size()};
        } else if (!rows) {
            before += shownDone(doneOf(notes[i]), key).size();
        }
    }
    return rows;
}

bool HistoryList::follow() {
    if (followNotesWrite() && followCurrentNote())
        return true;
    recompute();
    return false;
}

void HistoryList::storeChanged() {
    if (!follow())
        return;
    // The earlier notes are as they were: only the session note's completed priorities may
    // have changed.
    const std::optional<Note> current = m_store.currentNote();
    const QList<DoneItem> done = current ? doneOf(*current) : QList<DoneItem>();
    // Past midnight the day headings read differently ("Today" becomes "Yesterday").
    const bool newDay = m_open && nowMs() >= m_headingsUntil;
    if (done == m_sessionDone && !newDay)
        return;
    const qsizetype had = std::exchange(m_sessionDone, done).size();
    // The notes on show never hold the session's note: only whether anything is there to
    // show as completed may have changed.
    if (!m_showDone && !newDay) {
        m_doneToggle->setVisible(m_open && anyDone());
        return;
    }
    if (!newDay && replaceSessionRows(had))
        return;
    refreshOpenPart();
}

QList<DoneItem> HistoryList::shownDone(const QList<DoneItem>& items, const QString& key) {
    if (key.isEmpty())
        return items;
    QList<DoneItem> shown;
    for (const DoneItem& item : items)
        if (HistoryModel::matches(HistoryModel::searchable(item.title), key))
            shown.append(item);
    return shown;
}

// Typing in the session note changes its completed priorities alone: their rows change in
// place, and the rest of the list is neither built nor laid out again.
bool HistoryList::replaceSessionRows(qsizetype had) {
    if (!m_open || !m_sessionRows)
        return false;
    const QList<DoneItem> shown = shownDone(m_sessionDone, HistoryModel::searchKey(m_query));
    const Rows rows = *m_sessionRows;
    if (shown.size() == rows.count) {
        m_rows->replaceDone(rows.from, shown);
        m_doneCount += m_sessionDone.size() - had;
        m_searchBox->setVisible(HistoryModel::showsSearch(m_doneCount, m_query));
        return true;
    }
    // An empty list shows its empty state instead: it is built again.
    const qsizetype before = m_rows->doneItems().size();
    if (before == 0 || before - rows.count + shown.size() == 0)
        return false;
    // A row added or gone may change the days.
    const double today = startOfDay(nowMs());
    m_rows->spliceDone(rows.from, rows.count, shown, [this, today](const QList<DoneItem>& items) {
        return dayHeadings(items, &DoneItem::at, today);
    });
    m_sessionRows->count = shown.size();
    m_doneCount += m_sessionDone.size() - had;
    m_searchBox->setVisible(HistoryModel::showsSearch(m_doneCount, m_query));
    return true;
}

bool HistoryList::anyDone() const {
    return m_othersDone || !m_sessionDone.isEmpty() || m_showDone;
}

void HistoryList::recompute() {
    const QList<Note>& notes = m_store.notes();
    m_revision = m_store.lastNotesWrite().revision;
    m_currentId = m_store.timer().noteId;
    const std::optional<Note> current = m_store.currentNote();
    m_sessionDone = current ? doneOf(*current) : QList<DoneItem>();
    m_order = HistoryModel::newestFirst(notes);
    m_othersDone = std::any_of(m_order.cbegin(), m_order.cend(), [&](qsizetype i) {
        return notes[i].id != m_currentId && !doneOf(notes[i]).isEmpty();
    });
    m_earlier.clear();
    m_earlier.reserve(m_order.size());
    m_prepared = 0; // what was prepared is kept; the walk starts again
    QSet<QString> ids;
    for (const qsizetype i : std::as_const(m_order)) {
        ids.insert(notes[i].id);
        if (notes[i].id != m_currentId && !factsOf(notes[i]).blank)
            m_earlier.append(i);
    }
    // Forget what was kept for notes that are gone.
    m_facts.removeIf([&](const auto& entry) { return !ids.contains(entry.key()); });
    m_header->setText(tr("Previous notes"),
                      m_earlier.isEmpty() ? QString() : QString::number(m_earlier.size()));
    refreshOpenPart();
}

void HistoryList::refreshOpenPart() {
    // Asked for (a query typed, the section opened) by someone who heard of a write before
    // this section did: it catches up first.
    if (!follow())
        return;
    m_doneToggle->setVisible(false);
    m_export->setVisible(m_open && !m_earlier.isEmpty());
    if (!m_open) {
        // A closing section keeps its open part on show, as it was, while it fades.
        if (!m_frames)
            m_openPart->hide();
        return;
    }
    const QList<Note>& notes = m_store.notes();
    m_doneToggle->setVisible(anyDone());
    m_doneToggle->setOn(m_showDone)
        .setName(m_showDone ? tr("Show notes") : tr("Show completed priorities"));

    const QString key = HistoryModel::searchKey(m_query);
    const double today = startOfDay(nowMs());
    m_headingsUntil = startOfDay(today + 30 * 3'600'000.0);
    QList<HistoryRows::Day> days;
    qsizetype entries = 0;
    qsizetype shown = 0;
    if (m_showDone) {
        QList<DoneItem> items;
        m_sessionRows.reset();
        bool sessionSeen = false;
        for (const qsizetype i : std::as_const(m_order)) {
            const QList<DoneItem>& done = doneOf(notes[i]);
            entries += done.size();
            const qsizetype before = items.size();
            items += shownDone(done, key);
            // Where the session note's rows stand (unless its id is there twice).
            if (notes[i].id == m_currentId) {
                if (sessionSeen)
                    m_sessionRows.reset();
                else
                    m_sessionRows = Rows{before, items.size() - before};
                sessionSeen = true;
            }
        }
        m_doneCount = entries;
        days = dayHeadings(items, &DoneItem::at, today);
        m_rows->showDone(items, days);
        shown = items.size();
    } else {
        QList<Note> shownNotes;
        for (const qsizetype i : std::as_const(m_earlier))
            if (key.isEmpty() || found(notes[i], key))
                shownNotes.append(notes[i]);
        entries = m_earlier.size();
        days = dayHeadings(shownNotes, &Note::createdAt, today);
        m_rows->showNotes(shownNotes, days);
        shown = shownNotes.size();
    }

    m_searchBox->setVisible(HistoryModel::showsSearch(entries, m_query));
    if (!m_showDone && m_prepared < m_earlier.size() && !m_preparing.isActive())
        m_preparing.start();
    m_search->setPlaceholder(m_showDone ? tr("Search completed") : tr("Search notes"));
    m_rows->setAccessibleName(m_showDone ? tr("Completed priorities") : tr("Previous notes"));
    const HistoryModel::EmptyText empty = HistoryModel::emptyText(m_showDone, m_query);
    m_empty->titleText()->setText(empty.title);
    m_empty->detailText()->setText(empty.detail);
    m_emptyBox->setVisible(shown == 0);
    m_rows->setVisible(shown > 0);
    m_openPart->show();
}

void HistoryList::exportAll() {
    follow();
    const QList<Note>& notes = m_store.notes();
    QList<Note> earlier;
    earlier.reserve(m_earlier.size());
    for (const qsizetype i : std::as_const(m_earlier))
        earlier.append(notes[i]);
    NotesExport::save(this, HistoryModel::exportText(earlier), m_exportChooser);
}
