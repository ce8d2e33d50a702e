#include "PomodoroStore.h"

#include "Chime.h"
#include "Time.h"
#include "Uid.h"

#include <Notifier.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <limits>

int PomodoroStore::tickIntervalMs = 250;

namespace {

double minutesToMs(qint64 minutes) { return double(minutes) * 60'000.0; }

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

// Whole seconds left, rounded up; a damaged state file can hold any double, so the count is
// clamped into what the clock texts can show instead of overflowing.
qint64 wholeSecondsUp(double ms) {
    const double seconds = std::ceil(ms / 1000.0);
    if (std::isnan(seconds))
        return 0;
    constexpr double limit = double(std::numeric_limits<qint64>::max() / 2);
    if (seconds >= limit)
        return qint64(limit);
    if (seconds <= -limit)
        return -qint64(limit);
    return qint64(seconds);
}

} // namespace

PomodoroStore::PomodoroStore(QObject* parent)
    : QObject(parent), m_timer(TimerState::fresh(m_settings)), m_ticker(new Ticker(this)) {}

PomodoroStore::~PomodoroStore() = default;

QString PomodoroStore::supportDir() {
    static const QString dir = [] {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Without HOME Qt can answer with a relative or root path; writing there would
        // scatter the user's notes, so the program keeps nothing on disk instead.
        if (base.isEmpty() || !QDir::isAbsolutePath(base) || QDir::cleanPath(base) == QLatin1String("/"))
            return QString();
        const QString path = base + QStringLiteral("/Larkspan");
        if (!QDir().mkpath(path))
            return QString();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }();
    return dir;
}

double PomodoroStore::remainingMs() const {
    if (m_timer.status == TimerStatus::Running && m_timer.endAt)
        return std::max(0.0, *m_timer.endAt - nowMs());
    return m_timer.remainingMs;
}

PomodoroStore::Clock PomodoroStore::clock() const {
    const qint64 n = wholeSecondsUp(remainingMs());
    return {QString::asprintf("%02lld", static_cast<long long>(n / 60)),
            QString::asprintf("%02lld", static_cast<long long>(n % 60))};
}

bool PomodoroStore::onBreak() const { return isBreak(m_timer.phase); }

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
    t.remainingMs = std::max(0.0, *t.endAt - nowMs());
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
    if (t.phase == Phase::Focus) {
        const double d = minutesToMs(m_settings.breakMin);
        t.phase = Phase::Rest;
        t.status = TimerStatus::Running;
        t.endAt = now + d;
        t.remainingMs = t.durationMs = d;
    } else {
        discardIfEmpty(m_timer.noteId);
        const double d = minutesToMs(m_settings.focusMin);
        if (t.phase == Phase::LongBreak)
            t.completedInCycle = 0;
        t.phase = Phase::Focus;
        t.status = TimerStatus::Running;
        t.endAt = now + d;
        t.remainingMs = t.durationMs = d;
        t.noteId.reset();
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
    if (nowMs() >= *m_timer.endAt) {
        completePhase();
        return;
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
        const double d = minutesToMs(isLong ? s.longBreakMin : s.breakMin);
        t.phase = isLong ? Phase::LongBreak : Phase::Rest;
        t.status = TimerStatus::Running;
        t.endAt = now + d;
        t.remainingMs = t.durationMs = d;
        t.completedInCycle = n;
        setTimer(t);
        if (onFocusEnd)
            onFocusEnd(isLong);
        return;
    }
    Chime::play(Chime::Kind::BreakEnd, s.hasBreakSound);
    notify(QStringLiteral("Focus"), s.notificationsEnabled);
    discardIfEmpty(t.noteId);
    const double d = minutesToMs(s.focusMin);
    if (t.phase == Phase::LongBreak)
        t.completedInCycle = 0;
    t.phase = Phase::Focus;
    t.status = TimerStatus::Running;
    t.endAt = now + d;
    t.remainingMs = t.durationMs = d;
    t.noteId.reset();
    setTimer(t);
}

void PomodoroStore::restartTicker() {
    delete m_tickTimer;
    m_tickTimer = nullptr;
    if (m_timer.status != TimerStatus::Running)
        return;
    m_tickTimer = new QTimer(this);
    m_tickTimer->setTimerType(Qt::PreciseTimer);
    m_tickTimer->setInterval(tickIntervalMs);
    connect(m_tickTimer, &QTimer::timeout, this, &PomodoroStore::tick);
    m_tickTimer->start();
}

void PomodoroStore::discardIfEmpty(const std::optional<QString>& noteId) {
    if (!noteId)
        return;
    QList<Note> kept;
    kept.reserve(m_notes.size());
    for (const Note& n : m_notes)
        if (!(n.id == *noteId && isBlank(n.text)))
            kept.append(n);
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
    Q_EMIT settingsChanged();
}

void PomodoroStore::setTimer(const TimerState& value) {
    if (value == m_timer)
        return;
    const bool statusChanged = value.status != m_timer.status;
    m_timer = value;
    if (statusChanged)
        restartTicker();
    Q_EMIT timerChanged();
}

void PomodoroStore::setNotes(const QList<Note>& value) {
    if (value == m_notes)
        return;
    m_notes = value;
    Q_EMIT notesChanged();
}

void PomodoroStore::setTasks(const QList<PriorityTask>& value) {
    if (value == m_tasks)
        return;
    m_tasks = value;
    Q_EMIT tasksChanged();
}

void PomodoroStore::setLog(const QList<SessionLogEntry>& value) {
    if (value == m_log)
        return;
    m_log = value;
    Q_EMIT logChanged();
}
