#include <core/PomodoroStore.h>

#include <core/AtomicFile.h>
#include <core/Chime.h>
#include <core/Countdown.h>
#include <core/ModelJson.h>
#include <core/SharedTimer.h>
#include <core/StateWriter.h>
#include <core/Time.h>
#include <core/Uid.h>
#include <core/UserLocation.h>

#include <core/Notifier.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

double minutesToMs(qint64 minutes) {
    return double(minutes) * 60'000.0;
}

// Starts `phase` running at `now` for its full length from `settings`. A focus phase is a new
// session: it has no note yet, and after a long break it begins a new cycle.
void startPhase(TimerState& t, Phase phase, const Settings& settings, double now) {
    if (phase == Phase::Focus) {
        if (t.phase == Phase::LongBreak)
            t.completedInCycle = 0;
        t.noteId.reset();
    }
    const qint64 minutes = phase == Phase::Focus       ? settings.focusMin
                           : phase == Phase::LongBreak ? settings.longBreakMin
                                                       : settings.breakMin;
    const double d = minutesToMs(minutes);
    t.phase = phase;
    t.status = TimerStatus::Running;
    t.endAt = now + d;
    t.remainingMs = t.durationMs = d;
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// A title as one note line: each line break becomes a space, so the line that a check-off
// appends is the line that its undo finds and takes out again.
QString oneLine(QString title) {
    title.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar br : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)})
        title.replace(br, QLatin1Char(' '));
    return title;
}

} // namespace

PomodoroStore::PomodoroStore(const QString& statePath, QObject* parent)
    : PomodoroStore(statePath, Timing(), parent) {}

PomodoroStore::PomodoroStore(const QString& statePath, const Timing& timing, QObject* parent)
    : QObject(parent), m_timing(timing), m_timer(TimerState::fresh(m_settings)),
      m_ticker(new Ticker(this)), m_statePath(statePath), m_saveTimer(new QTimer(this)) {
    m_saveTimer->setSingleShot(true);
    connect(m_saveTimer, &QTimer::timeout, this, &PomodoroStore::startSave);
    connect(m_ticker, &Ticker::watchedChanged, this, &PomodoroStore::restartTicker);
    load();
    restartTicker();
}

PomodoroStore::~PomodoroStore() {
    // A copy already handed over is still written; the writer's last word to this store is
    // then dropped with it.
    m_writer.reset();
    SharedTimer::instance().cancel(m_ticker);
}

QString PomodoroStore::supportDir() {
    static const QString dir = [] {
        // With no usable location the program keeps nothing on disk.
        const QString base = userLocation(QStandardPaths::GenericDataLocation);
        if (base.isEmpty())
            return QString();
        const QString path = base + QStringLiteral("/Larkspan");
        // A folder that cannot be made (a read-only home) still names where the files belong:
        // every save then fails and the user is told, instead of nothing being kept quietly.
        if (QDir().mkpath(path))
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }();
    return dir;
}

QString PomodoroStore::defaultStatePath() {
    const QString dir = supportDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/state.json");
}

void PomodoroStore::load() {
    if (m_statePath.isEmpty())
        return;
    // A save cut short by a crash leaves its temporary file behind; nothing will finish it.
    AtomicFile::removeLeftovers(m_statePath);
    bool missing = false;
    const auto bytes = AtomicFile::read(m_statePath, &missing);
    if (missing)
        return;
    const auto saved = bytes ? ModelJson::readState(*bytes) : std::nullopt;
    if (!saved) {
        setUnreadableFileAside();
        return;
    }
    m_settings = saved->settings;
    m_timer = saved->timer;
    if (m_timer.status == TimerStatus::Running && nowMs() >= m_timer.endAt.value_or(0))
        m_timer = TimerState::fresh(m_settings);
    m_notes = saved->notes;
    indexNotes();
    m_tasks = saved->tasks;
    m_log = saved->log;
    // A link to a note that is not there would make the editor write into nothing.
    if (m_timer.noteId && !currentNote())
        m_timer.noteId.reset();
}

void PomodoroStore::setUnreadableFileAside() {
    // Defaults are used, but the file is never overwritten: it may hold notes that a newer
    // version or a repair could still read. A link is moved, never what it points to. The
    // user is told where it went, or they would think everything was lost.
    if (const auto aside = AtomicFile::setAside(m_statePath)) {
        m_startNotice = QStringLiteral("Larkspan could not read your saved data and started "
                                       "empty. The file was kept as %1")
                            .arg(*aside);
        return;
    }
    m_keepUnreadableFile = true;
    m_startNotice =
        QStringLiteral("Larkspan could not read your saved data in %1 and started empty.")
            .arg(m_statePath);
}

void PomodoroStore::setNotifier(Notifier* notifier) {
    m_notifier = notifier;
    m_saveNotice.setNotifier(notifier);
    if (notifier && !m_startNotice.isEmpty())
        notifier->post(std::exchange(m_startNotice, QString()));
}

bool PomodoroStore::savePending() const {
    return m_saveTimer->isActive();
}

void PomodoroStore::scheduleSave() {
    if (m_statePath.isEmpty())
        return;
    // Each change restarts the wait, so a burst of keystrokes is one write; but steady typing
    // never pauses that long, and would reach the disk only when it stops. The first change
    // not yet written is therefore handed over at most saveAtMostAfterMs after it was made,
    // however the changes go on. A clock set back counts as that time having passed.
    const double now = nowMs();
    if (!m_firstUnsavedAt)
        m_firstUnsavedAt = now;
    const double waited = now - *m_firstUnsavedAt;
    const double left = waited < 0 ? 0.0 : std::max(0.0, m_timing.saveAtMostAfterMs - waited);
    m_saveTimer->start(int(std::min<double>(m_timing.saveDelayMs, left)));
}

void PomodoroStore::startSave() {
    m_saveTimer->stop();
    m_firstUnsavedAt.reset();
    if (m_statePath.isEmpty())
        return;
    if (!m_writer)
        m_writer = std::make_unique<StateWriter>(
            m_statePath, std::exchange(m_keepUnreadableFile, false), [this] {
                // On the writing thread: only a call posted to this store's thread.
                QMetaObject::invokeMethod(
                    this, [this] { collectSaveOutcomes(); }, Qt::QueuedConnection);
            });
    // Shares the lists with the store's own; the encoding and the disk are the writer's.
    m_writer->write({m_settings, m_timer, m_notes, m_tasks, m_log});
}

void PomodoroStore::saveNow() {
    startSave();
    if (!m_writer)
        return;
    m_writer->waitUntilIdle();
    collectSaveOutcomes();
}

void PomodoroStore::collectSaveOutcomes() {
    if (!m_writer)
        return;
    for (const StateWriter::Outcome& outcome : m_writer->takeOutcomes()) {
        switch (outcome.kind) {
        case StateWriter::Outcome::Kind::Written:
            m_saveNotice.saved();
            break;
        case StateWriter::Outcome::Kind::Failed:
            m_saveNotice.failed(outcome.reason);
            break;
        case StateWriter::Outcome::Kind::NotEncoded:
            break;
        }
    }
}

double PomodoroStore::remainingMs() const {
    if (m_timer.status == TimerStatus::Running && m_timer.endAt)
        return runningLeft(*m_timer.endAt, nowMs());
    return m_timer.remainingMs;
}

double PomodoroStore::runningLeft(double endAt, double now) const {
    // A clock set back puts the end further away than the phase is long; what is left never
    // exceeds the phase's length.
    return std::clamp(endAt - now, 0.0, std::max(0.0, m_timer.durationMs));
}

PomodoroStore::Clock PomodoroStore::clock() const {
    const Countdown left = Countdown::fromMs(remainingMs());
    return {left.minutesText(), left.secondsText()};
}

bool PomodoroStore::onBreak() const {
    return isBreak(m_timer.phase);
}

std::optional<Note> PomodoroStore::currentNote() const {
    if (!m_timer.noteId)
        return std::nullopt;
    return note(*m_timer.noteId);
}

std::optional<Note> PomodoroStore::note(const QString& id) const {
    const qsizetype i = noteIndex(id);
    return i < 0 ? std::nullopt : std::optional(m_notes.at(i));
}

qsizetype PomodoroStore::noteIndex(const QString& id) const {
    return m_noteAt.value(id, -1);
}

void PomodoroStore::indexNotes() {
    // The list is the store's own, with room for the note that the session's first keystroke
    // adds: appending it then never copies or moves the other notes. (A list still shared
    // with whoever handed it in would be copied whole by that append.)
    m_notes.reserve(m_notes.size() + 1);
    m_noteAt.clear();
    m_noteAt.reserve(m_notes.size());
    // From the end, so that the first of notes that share an id (a sync can bring two) wins.
    for (qsizetype i = m_notes.size() - 1; i >= 0; --i)
        m_noteAt.insert(m_notes.at(i).id, i);
}

QString PomodoroStore::ensureCurrentNote() {
    // A link to a note that is gone (a sync or a damaged file can leave one) counts as no
    // note: the typing that asked for a note would otherwise go nowhere.
    if (m_timer.noteId && noteText(*m_timer.noteId))
        return *m_timer.noteId;
    const QString id = uid();
    const double now = nowMs();
    m_notes.append(Note{id, now, now, QString()});
    if (!m_noteAt.contains(id))
        m_noteAt.insert(id, m_notes.size() - 1);
    notesWritten(NotesWrite::Kind::Appended, id);
    TimerState t = m_timer;
    t.noteId = id;
    setTimer(t);
    return id;
}

std::optional<QString> PomodoroStore::noteText(const QString& id) const {
    const qsizetype i = noteIndex(id);
    return i < 0 ? std::nullopt : std::optional(m_notes.at(i).text);
}

// Sets a note's text and stamps it with the time: one write of the one note, in place, so a
// keystroke is one change however many listen. Equal values change nothing.
void PomodoroStore::setNoteText(const QString& id, const QString& text) {
    const qsizetype i = noteIndex(id);
    if (i < 0)
        return;
    // The time first: it has mostly moved since the last write, and the text is then not read.
    const double now = nowMs();
    Note& note = m_notes[i];
    if (note.updatedAt == now && note.text == text)
        return;
    note.text = text;
    note.updatedAt = now;
    notesWritten(NotesWrite::Kind::Edited, id);
}

void PomodoroStore::updateNoteText(const QString& id, const QString& text) {
    if (const auto current = noteText(id); current && *current != text)
        setNoteText(id, text);
}

void PomodoroStore::deleteNote(const QString& id) {
    QList<Note> notes = m_notes;
    notes.removeIf([&](const Note& n) { return n.id == id; });
    setNotes(notes);
    if (m_timer.noteId == id) {
        TimerState t = m_timer;
        t.noteId.reset();
        setTimer(t);
    }
}

void PomodoroStore::addTask(const QString& title) {
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    QList<PriorityTask> tasks = m_tasks;
    tasks.append(PriorityTask{uid(), trimmed});
    setTasks(tasks);
}

void PomodoroStore::deleteTask(const QString& id) {
    QList<PriorityTask> tasks = m_tasks;
    tasks.removeIf([&](const PriorityTask& t) { return t.id == id; });
    setTasks(tasks);
}

void PomodoroStore::moveTaskToTop(const QString& id) {
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                                 [&](const PriorityTask& t) { return t.id == id; });
    if (it == m_tasks.end())
        return;
    QList<PriorityTask> tasks{*it};
    for (const PriorityTask& t : m_tasks)
        if (t.id != id)
            tasks.append(t);
    setTasks(tasks);
}

void PomodoroStore::completeTask(const QString& id) {
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                                 [&](const PriorityTask& t) { return t.id == id; });
    if (it == m_tasks.end())
        return;
    const qsizetype index = it - m_tasks.begin();
    const PriorityTask task = *it;
    const bool hadNote = currentNote().has_value();
    const QString noteId = ensureCurrentNote();
    const QString line = QStringLiteral("- [x] ") + oneLine(task.title);
    if (const auto text = noteText(noteId))
        setNoteText(noteId, text->isEmpty() ? line : *text + QLatin1Char('\n') + line);
    QList<PriorityTask> tasks = m_tasks;
    tasks.removeAt(index);
    setTasks(tasks);
    m_undo = UndoRecord{task.id, task.title, index, noteId, !hadNote, line};
}

bool PomodoroStore::undoCompleteTask() {
    if (!m_undo)
        return false;
    const UndoRecord r = *m_undo;
    m_undo.reset();
    QList<PriorityTask> tasks = m_tasks;
    tasks.removeIf([&](const PriorityTask& t) { return t.id == r.taskId; });
    tasks.insert(std::min(r.index, tasks.size()), PriorityTask{r.taskId, r.title});
    setTasks(tasks);
    if (const auto before = noteText(r.noteId)) {
        QStringList lines = before->split(QLatin1Char('\n'));
        const qsizetype last = lines.lastIndexOf(r.appendedLine);
        if (last >= 0)
            lines.removeAt(last);
        const QString text = lines.join(QLatin1Char('\n'));
        // The time stamp moves even when the line was already gone.
        setNoteText(r.noteId, text);
        if (r.createdNote && isBlank(text)) {
            QList<Note> notes = m_notes;
            const auto first = std::find_if(notes.begin(), notes.end(),
                                            [&](const Note& x) { return x.id == r.noteId; });
            if (first != notes.end()) {
                notes.erase(first);
                setNotes(notes);
            }
        }
    }
    if (r.createdNote && m_timer.noteId == r.noteId) {
        TimerState t = m_timer;
        t.noteId.reset();
        setTimer(t);
    }
    return true;
}

void PomodoroStore::updateSettings(const std::function<void(Settings&)>& change) {
    Settings s = m_settings;
    change(s);
    setSettings(s);
    syncIdleTimer();
}

void PomodoroStore::resetSettings() {
    Settings s;
    s.hasBgImage = m_settings.hasBgImage;
    s.hasFocusSound = m_settings.hasFocusSound;
    s.hasBreakSound = m_settings.hasBreakSound;
    s.extra = m_settings.extra;
    setSettings(s);
    syncIdleTimer();
}

void PomodoroStore::syncIdleTimer() {
    if (m_timer.status != TimerStatus::Idle)
        return;
    TimerState t = m_timer;
    t.remainingMs = t.durationMs = minutesToMs(m_settings.focusMin);
    setTimer(t);
}

void PomodoroStore::applySync(const QList<Note>& notes, const QList<PriorityTask>& tasks,
                              const QList<SessionLogEntry>& log,
                              const std::optional<Settings>& settings) {
    m_applying = true;
    setNotes(notes);
    setTasks(tasks);
    setLog(log);
    if (settings) {
        setSettings(*settings);
        syncIdleTimer();
    }
    if (m_timer.noteId && !currentNote()) {
        TimerState t = m_timer;
        t.noteId.reset();
        setTimer(t);
    }
    m_applying = false;
}

void PomodoroStore::bumpBgVersion() {
    ++m_bgVersion;
    Q_EMIT bgVersionChanged();
}

void PomodoroStore::toggle() {
    if (m_timer.status == TimerStatus::Running)
        pause();
    else
        start();
}

void PomodoroStore::start() {
    if (m_timer.status == TimerStatus::Running)
        return;
    TimerState t = m_timer;
    t.status = TimerStatus::Running;
    t.endAt = nowMs() + t.remainingMs;
    setTimer(t);
}

void PomodoroStore::pause() {
    if (m_timer.status != TimerStatus::Running || !m_timer.endAt)
        return;
    TimerState t = m_timer;
    t.status = TimerStatus::Paused;
    t.remainingMs = runningLeft(*t.endAt, nowMs());
    t.endAt.reset();
    setTimer(t);
}

void PomodoroStore::stop() {
    discardIfEmpty(m_timer.noteId);
    setTimer(TimerState::fresh(m_settings));
}

void PomodoroStore::skip() {
    const double now = nowMs();
    TimerState t = m_timer;
    // Skipping focus always takes the short break.
    if (t.phase == Phase::Focus) {
        startPhase(t, Phase::Rest, m_settings, now);
    } else {
        discardIfEmpty(m_timer.noteId);
        startPhase(t, Phase::Focus, m_settings, now);
    }
    setTimer(t);
}

void PomodoroStore::addFiveMinutes() {
    if (m_timer.status == TimerStatus::Idle)
        return;
    TimerState t = m_timer;
    if (t.status == TimerStatus::Running && t.endAt)
        *t.endAt += 300'000;
    else
        t.remainingMs += 300'000;
    t.durationMs += 300'000;
    setTimer(t);
}

void PomodoroStore::tick() {
    if (m_timer.status != TimerStatus::Running || !m_timer.endAt)
        return;
    const double now = nowMs();
    if (now >= *m_timer.endAt) {
        completePhase();
        return;
    }
    // The clock was set back: the phase runs on from its full length, rather than from an
    // end that lies further away than it lasts.
    if (*m_timer.endAt - now > m_timer.durationMs) {
        TimerState t = m_timer;
        t.endAt = now + std::max(0.0, t.durationMs);
        setTimer(t);
    }
    m_ticker->bump();
}

void PomodoroStore::completePhase() {
    const Settings s = m_settings;
    const double now = nowMs();
    TimerState t = m_timer;
    if (t.phase == Phase::Focus) {
        // A damaged state file can hold the largest count; saturate instead of overflowing.
        const qint64 n = t.completedInCycle == std::numeric_limits<qint64>::max()
                             ? t.completedInCycle
                             : t.completedInCycle + 1;
        QList<SessionLogEntry> log = m_log;
        log.append(SessionLogEntry{uid(), now, t.durationMs, t.noteId});
        setLog(log);
        Chime::play(Chime::Kind::FocusEnd, s.hasFocusSound);
        notify(QStringLiteral("Break time"), s.notificationsEnabled);
        const bool isLong = n >= s.sessionsPerCycle && s.longBreaksEnabled;
        startPhase(t, isLong ? Phase::LongBreak : Phase::Rest, s, now);
        t.completedInCycle = n;
        setTimer(t);
        Q_EMIT focusEnded(isLong);
        return;
    }
    Chime::play(Chime::Kind::BreakEnd, s.hasBreakSound);
    notify(QStringLiteral("Focus"), s.notificationsEnabled);
    discardIfEmpty(t.noteId);
    startPhase(t, Phase::Focus, s, now);
    setTimer(t);
}

void PomodoroStore::restartTicker() {
    delete m_tickTimer;
    m_tickTimer = nullptr;
    SharedTimer::instance().cancel(m_ticker);
    if (m_timer.status != TimerStatus::Running)
        return;
    if (m_ticker->watched()) {
        scheduleTick();
        return;
    }
    // Unwatched, the tick comes when the countdown's whole seconds next change, or the phase
    // ends: once a second, and never a moment late.
    m_tickTimer = new QTimer(this);
    m_tickTimer->setTimerType(Qt::PreciseTimer);
    m_tickTimer->setSingleShot(true);
    connect(m_tickTimer, &QTimer::timeout, this, [this] {
        tick();
        if (m_tickTimer && !m_tickTimer->isActive())
            m_tickTimer->start(msToNextSecond());
    });
    m_tickTimer->start(msToNextSecond());
}

bool PomodoroStore::tickTimerActive() const {
    return m_tickTimer != nullptr || nextTickAt().has_value();
}

std::optional<double> PomodoroStore::nextTickAt() const {
    return SharedTimer::instance().dueAt(m_ticker);
}

void PomodoroStore::scheduleTick() {
    // Watched, the tick falls on whole steps of the shared steady clock, where a window's
    // paced frames fall too, so that both take one wake-up. The next step is at least half a
    // step away, so a tick made a moment early is not made twice.
    const double step = m_timing.tickIntervalMs / 1000.0;
    const double next = SharedTimer::gridAt(SharedTimer::now() + step / 2, step);
    SharedTimer::instance().at(m_ticker, this, next, [this] {
        tick();
        if (m_timer.status == TimerStatus::Running && m_ticker->watched() &&
            !SharedTimer::instance().dueAt(m_ticker))
            scheduleTick();
    });
}

int PomodoroStore::msToNextSecond() const {
    const double left = remainingMs();
    if (!(left > 0))
        return 0;
    // Shown rounded up, the countdown changes when the time left falls to a whole second; a
    // millisecond more, so that the clock reads the new second when the tick comes.
    const double sinceSecond = left - std::ceil(left / 1000 - 1) * 1000;
    return int(std::clamp(sinceSecond + 1, 1.0, 1001.0));
}

void PomodoroStore::discardIfEmpty(const std::optional<QString>& noteId) {
    if (!noteId)
        return;
    const auto blank = [&](const Note& n) { return n.id == *noteId && isBlank(n.text); };
    // Most sessions end with their note written in: the list is then neither copied nor
    // compared.
    if (std::none_of(m_notes.cbegin(), m_notes.cend(), blank))
        return;
    QList<Note> kept = m_notes;
    kept.removeIf(blank);
    setNotes(kept);
}

void PomodoroStore::notify(const QString& title, bool enabled) {
    if (enabled && m_notifier)
        m_notifier->post(title);
}

void PomodoroStore::setSettings(const Settings& value) {
    if (value == m_settings)
        return;
    m_settings = value;
    scheduleSave();
    Q_EMIT settingsChanged();
    if (!m_applying)
        Q_EMIT localSettingsChanged();
}

void PomodoroStore::dataChanged() {
    if (!m_applying)
        Q_EMIT localDataChanged();
}

void PomodoroStore::setTimer(const TimerState& value) {
    if (value == m_timer)
        return;
    const bool statusChanged = value.status != m_timer.status;
    m_timer = value;
    scheduleSave();
    if (statusChanged)
        restartTicker();
    Q_EMIT timerChanged();
}

void PomodoroStore::setNotes(const QList<Note>& value) {
    if (value == m_notes)
        return;
    m_notes = value;
    indexNotes();
    notesWritten(NotesWrite::Kind::Replaced, QString());
}

void PomodoroStore::notesWritten(NotesWrite::Kind kind, const QString& id) {
    m_notesWrite = {m_notesWrite.revision + 1, kind, id};
    scheduleSave();
    // A copy: a listener that writes the notes in turn makes a write of its own, and those who
    // hear of this one after it still hear of this one.
    const NotesWrite write = m_notesWrite;
    Q_EMIT notesChanged(write);
    dataChanged();
}

void PomodoroStore::setTasks(const QList<PriorityTask>& value) {
    if (value == m_tasks)
        return;
    m_tasks = value;
    scheduleSave();
    Q_EMIT tasksChanged();
    dataChanged();
}

void PomodoroStore::setLog(const QList<SessionLogEntry>& value) {
    if (value == m_log)
        return;
    m_log = value;
    scheduleSave();
    Q_EMIT logChanged();
    dataChanged();
}
