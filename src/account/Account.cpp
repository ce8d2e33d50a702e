#include "Account.h"

#include "Api.h"

#include <PomodoroStore.h>
#include <Time.h>
#include <UserDefaults.h>

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>

namespace {

const QString kSettingsUpdatedAt = QStringLiteral("ls.settingsUpdatedAt");
const QString kAiSeenAt = QStringLiteral("ls.aiSeenAt");
const QString kPendingNotes = QStringLiteral("ls.pendingDeletes.notes");
const QString kPendingTasks = QStringLiteral("ls.pendingDeletes.tasks");

// Note changes are asked for from a little before the last service time, so a change saved
// on the service while the previous answer was on its way is not missed.
constexpr double kNoteOverlapMs = 5'000;
constexpr int kSessionEnded = 401;

template <typename T> QStringList idsOf(const QList<T>& items) {
    QStringList ids;
    ids.reserve(items.size());
    for (const T& item : items)
        ids.append(item.id);
    return ids;
}

// `list` plus the ids of `more` it lacks, each id once.
QStringList united(QStringList list, const QStringList& more) {
    for (const QString& id : more)
        if (!list.contains(id))
            list.append(id);
    list.removeDuplicates();
    return list;
}

qint64 steadyMs() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace

Account::Account(PomodoroStore& store, QObject* parent)
    : Account(store, Api::shared(), UserDefaults::shared(), parent) {}

Account::Account(PomodoroStore& store, Api& api, UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_store(store), m_api(api), m_defaults(defaults), m_monotonicMs(steadyMs),
      m_pushTimer(new QTimer(this)), m_aiTimer(new QTimer(this)) {
    m_settingsTs = storedDouble(kSettingsUpdatedAt);
    m_aiSeen = storedDouble(kAiSeenAt);

    m_pushTimer->setSingleShot(true);
    m_pushTimer->setInterval(m_timing.pushDelayMs);
    connect(m_pushTimer, &QTimer::timeout, this, [this] { doPush({}); });
    m_aiTimer->setInterval(m_timing.aiPollMs);
    connect(m_aiTimer, &QTimer::timeout, this, [this] { pullAi({}); });

    QPointer<Account> self(this);
    m_store.onSettingsChange = [self] {
        if (self)
            self->settingsChanged();
    };
    m_store.onDataChange = [self] {
        if (self)
            self->dataChanged();
    };

    restore({});
}

// The store's hooks hold the account weakly and do nothing once it is gone.
Account::~Account() = default;

bool Account::aiPollRunning() const {
    return m_aiTimer->isActive();
}

void Account::setTiming(const Timing& timing) {
    m_timing = timing;
    m_pushTimer->setInterval(timing.pushDelayMs);
    m_aiTimer->setInterval(timing.aiPollMs);
}

void Account::setMonotonicClock(std::function<qint64()> ms) {
    m_monotonicMs = ms ? std::move(ms) : std::function<qint64()>(steadyMs);
}

void Account::setApplicationActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        pullAi({});
    else
        flush();
}

// ---- Published state -------------------------------------------------------------------

void Account::setUser(const std::optional<AccountUser>& user) {
    if (user == m_user)
        return;
    m_user = user;
    Q_EMIT userChanged();
}

void Account::setSessionReady(bool ready) {
    if (ready == m_sessionReady)
        return;
    m_sessionReady = ready;
    Q_EMIT sessionReadyChanged();
}

void Account::setStatus(SyncStatus status) {
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void Account::setHasAssistant(bool value) {
    if (value == m_hasAssistant)
        return;
    m_hasAssistant = value;
    restartAiTimer();
}

QStringList Account::storedList(const QString& key) const {
    return m_defaults.stringArray(key).value_or(QStringList());
}

double Account::storedDouble(const QString& key) const {
    if (const auto d = m_defaults.doubleValue(key))
        return *d;
    if (const auto i = m_defaults.integer(key))
        return double(*i);
    return 0;
}

// ---- Session -------------------------------------------------------------------------------

void Account::restore(Done done) {
    const quint64 epoch = m_sessionEpoch;
    QPointer<Account> self(this);
    m_api.currentUser([self, epoch, done](const ApiResult<std::optional<AccountUser>>& result) {
        if (!self)
            return;
        // A sign-in or sign-out since the question was asked has settled the session.
        if (result.stale() || epoch != self->m_sessionEpoch) {
            self->setSessionReady(true);
            if (done)
                done();
            return;
        }
        if (!result.ok()) {
            // Out of reach, or an error other than "no session": the jar stays, and the next
            // activation asks again.
            self->setSessionReady(true);
            if (done)
                done();
            return;
        }
        if (!result.value())
            self->m_api.clearSession();
        self->adopt(result.value(), done);
    });
}

void Account::adopt(const std::optional<AccountUser>& user, Done done) {
    ++m_sessionEpoch;
    setUser(user);
    setSessionReady(true);
    if (user) {
        initialMerge(std::move(done));
        return;
    }
    m_mergedFor.reset();
    m_mergeApplied = false;
    ++m_mergeToken;
    m_prevNoteIds.reset();
    m_prevTaskIds.reset();
    setStatus(SyncStatus::Idle);
    setHasAssistant(false);
    if (done)
        done();
}

void Account::signIn(const QString& email, const QString& password, ErrorDone done) {
    signInWith(false, QString(), email, password, std::move(done));
}

void Account::signUp(const QString& name, const QString& email, const QString& password,
                     ErrorDone done) {
    signInWith(true, name, email, password, std::move(done));
}

void Account::signInWith(bool up, const QString& name, const QString& email,
                         const QString& password, ErrorDone done) {
    ++m_sessionEpoch;
    QPointer<Account> self(this);
    auto answered = [self, done](const ApiResult<AccountUser>& result) {
        if (!self)
            return;
        const auto finish = [done](const std::optional<ApiError>& error) {
            if (done)
                done(error);
        };
        // A later sign-in or sign-out owns the session now; this answer changes nothing.
        if (result.stale()) {
            finish(std::nullopt);
            return;
        }
        if (!result.ok()) {
            finish(result.error());
            return;
        }
        self->adopt(result.value(), [finish] { finish(std::nullopt); });
    };
    if (up)
        m_api.signUp(name, email, password, std::move(answered));
    else
        m_api.signIn(email, password, std::move(answered));
}

void Account::signOut(Done done) {
    flush();
    ++m_sessionEpoch;
    QPointer<Account> self(this);
    m_api.signOut([self, done] {
        if (!self)
            return;
        self->adopt(std::nullopt, done);
    });
}

// ---- First merge ---------------------------------------------------------------------------

void Account::initialMerge(Done done) {
    if (!m_user || m_mergedFor == m_user->id) {
        if (done)
            done();
        return;
    }
    const QString id = m_user->id;
    m_mergedFor = id;
    m_mergeApplied = false;
    const quint64 token = ++m_mergeToken;
    setStatus(SyncStatus::Syncing);
    // The baseline of deletions starts now: a note deleted while the answer is on its way
    // is recorded as a pending delete, so the merge does not bring it back.
    m_prevNoteIds = idsOf(m_store.notes());
    m_prevTaskIds = idsOf(m_store.tasks());

    QPointer<Account> self(this);
    m_api.pullAll([self, id, token, done](const ApiResult<SyncPull>& result) {
        if (!self)
            return;
        Account& a = *self;
        const bool current = token == a.m_mergeToken && a.m_user && a.m_user->id == id;
        if (!current) {
            if (done)
                done();
            return;
        }
        if (!result.ok()) {
            a.setStatus(SyncStatus::Error);
            a.m_mergedFor.reset();
            if (done)
                done();
            return;
        }
        const SyncPull& pull = result.value();

        // Notes: deletions from both sides win; otherwise the newer edit, the local one on a tie.
        const QStringList pendingNotes = a.storedList(kPendingNotes);
        QSet<QString> deletedNotes(pull.deletedNoteIds.begin(), pull.deletedNoteIds.end());
        deletedNotes.unite(QSet<QString>(pendingNotes.begin(), pendingNotes.end()));
        QList<Note> notes;
        QHash<QString, qsizetype> noteAt;
        for (const Note& n : pull.notes) {
            if (deletedNotes.contains(n.id))
                continue;
            if (const auto it = noteAt.constFind(n.id); it != noteAt.constEnd()) {
                notes[*it] = n;
            } else {
                noteAt.insert(n.id, notes.size());
                notes.append(n);
            }
        }
        for (const Note& n : a.m_store.notes()) {
            if (deletedNotes.contains(n.id))
                continue;
            if (const auto it = noteAt.constFind(n.id); it != noteAt.constEnd()) {
                if (!(notes[*it].updatedAt > n.updatedAt))
                    notes[*it] = n;
            } else {
                noteAt.insert(n.id, notes.size());
                notes.append(n);
            }
        }
        std::stable_sort(notes.begin(), notes.end(),
                         [](const Note& l, const Note& r) { return l.createdAt < r.createdAt; });

        // Tasks: the local list and order, then what only the service has, then the
        // assistant's changes on top.
        const QStringList pendingTasks = a.storedList(kPendingTasks);
        QSet<QString> deletedTasks(pull.deletedTaskIds.begin(), pull.deletedTaskIds.end());
        deletedTasks.unite(QSet<QString>(pendingTasks.begin(), pendingTasks.end()));
        const QStringList localIds = idsOf(a.m_store.tasks());
        const QSet<QString> localSet(localIds.begin(), localIds.end());
        QList<PriorityTask> combined;
        for (const PriorityTask& t : a.m_store.tasks())
            if (!deletedTasks.contains(t.id))
                combined.append(t);
        for (const PriorityTask& t : pull.tasks)
            if (!deletedTasks.contains(t.id) && !localSet.contains(t.id))
                combined.append(t);
        QList<AiTaskChange> changes;
        for (const AiTaskChange& c : pull.aiTasks)
            if (c.aiUpdatedAt > a.m_aiSeen && !pendingTasks.contains(c.id))
                changes.append(c);
        const QList<PriorityTask> tasks = applyAiTasks(combined, changes);

        for (const AiTaskChange& c : pull.aiTasks)
            a.m_aiSeen = std::max(a.m_aiSeen, c.aiUpdatedAt);
        a.m_defaults.set(kAiSeenAt, a.m_aiSeen);
        a.m_lastAiPull = a.m_monotonicMs();
        a.m_noteCursor = pull.serverNow;
        a.setHasAssistant(pull.hasAssistant);

        // Log: both sides, the local entry winning on the same id, oldest first.
        QList<SessionLogEntry> log;
        QHash<QString, qsizetype> entryAt;
        const auto put = [&](const SessionLogEntry& e) {
            if (const auto it = entryAt.constFind(e.id); it != entryAt.constEnd()) {
                log[*it] = e;
            } else {
                entryAt.insert(e.id, log.size());
                log.append(e);
            }
        };
        for (const SessionLogEntry& e : pull.log)
            put(e);
        for (const SessionLogEntry& e : a.m_store.log())
            put(e);
        std::stable_sort(log.begin(), log.end(),
                         [](const SessionLogEntry& l, const SessionLogEntry& r) {
                             return l.endedAt < r.endedAt;
                         });

        std::optional<Settings> settings;
        if (pull.settings && pull.settingsUpdatedAt > a.m_settingsTs) {
            settings = pull.settings;
            a.m_settingsTs = pull.settingsUpdatedAt;
            a.m_defaults.set(kSettingsUpdatedAt, a.m_settingsTs);
        }

        a.m_store.applySync(notes, tasks, log, settings);
        a.m_prevNoteIds = idsOf(notes);
        a.m_prevTaskIds = idsOf(tasks);
        a.m_mergeApplied = true;
        a.doPush(done);
    });
}

// ---- Change tracking and push -------------------------------------------------------------

void Account::settingsChanged() {
    m_settingsTs = nowMs();
    m_defaults.set(kSettingsUpdatedAt, m_settingsTs);
    dataChanged();
}

void Account::dataChanged() {
    if (!m_user || m_store.applying())
        return;
    // A first merge that failed is tried again on the next change, as the account panel's
    // "Sync failed" caption says; the deletions recorded first keep it from bringing back
    // what was removed meanwhile (its baseline was taken when it started).
    const bool mergeFailed = m_mergedFor != m_user->id;
    const QStringList noteIds = idsOf(m_store.notes());
    const QStringList taskIds = idsOf(m_store.tasks());
    if (!m_prevNoteIds) {
        m_prevNoteIds = noteIds;
        m_prevTaskIds = taskIds;
        return;
    }
    QStringList goneNotes, goneTasks;
    for (const QString& id : *m_prevNoteIds)
        if (!noteIds.contains(id))
            goneNotes.append(id);
    for (const QString& id : m_prevTaskIds.value_or(QStringList()))
        if (!taskIds.contains(id))
            goneTasks.append(id);
    m_prevNoteIds = noteIds;
    m_prevTaskIds = taskIds;

    if (!goneNotes.isEmpty())
        m_defaults.set(kPendingNotes, united(storedList(kPendingNotes), goneNotes));
    // A task that came back (a check-off undone) is no longer waiting to be deleted.
    const QStringList storedTasks = storedList(kPendingTasks);
    QStringList pendingTasks = united(storedTasks, goneTasks);
    pendingTasks.removeIf([&](const QString& id) { return taskIds.contains(id); });
    if (pendingTasks != storedTasks)
        m_defaults.set(kPendingTasks, pendingTasks);

    // Until the first merge is applied the service's state is unknown; the merge ends with
    // a push of everything anyway.
    if (mergeFailed)
        initialMerge({});
    else if (m_mergeApplied)
        schedulePush();
}

void Account::schedulePush() {
    m_pushPending = true;
    m_pushTimer->start(); // every change restarts the quiet time
}

void Account::flush() {
    if (!m_user || !m_pushPending)
        return;
    m_pushTimer->stop();
    doPush({});
}

void Account::doPush(Done done) {
    // Nothing goes out for a user whose first merge has not been applied: the local state
    // would overwrite the service's before the two were combined.
    if (!m_user || m_mergedFor != m_user->id || !m_mergeApplied) {
        if (done)
            done();
        return;
    }
    // One push at a time: a push on its way is never abandoned, and a change made during it
    // is sent by one more push once it has ended.
    if (m_pushInFlight) {
        m_pushAgain = true;
        if (done)
            m_afterNextPush.append(std::move(done));
        return;
    }
    m_pushInFlight = true;
    m_pushPending = false;
    const QStringList sentNotes = storedList(kPendingNotes);
    const QStringList sentTasks = storedList(kPendingTasks);
    setStatus(SyncStatus::Syncing);

    SyncPush payload;
    payload.notes = m_store.notes();
    payload.deletedNoteIds = sentNotes;
    payload.tasks = m_store.tasks();
    payload.deletedTaskIds = sentTasks;
    payload.log = m_store.log();
    payload.settings = m_store.settings();
    payload.settingsUpdatedAt = m_settingsTs;
    payload.aiSeenAt = m_aiSeen;
    payload.timezone = QString::fromUtf8(QTimeZone::systemTimeZoneId());

    QPointer<Account> self(this);
    m_api.pushAll(payload, [self, sentNotes, sentTasks, done](const ApiResult<Ok>& result) {
        if (!self)
            return;
        Account& a = *self;
        a.m_pushInFlight = false;
        if (result.ok()) {
            // The service has these deletions now; ids recorded meanwhile stay.
            QStringList notes = a.storedList(kPendingNotes);
            notes.removeIf([&](const QString& id) { return sentNotes.contains(id); });
            a.m_defaults.set(kPendingNotes, notes);
            QStringList tasks = a.storedList(kPendingTasks);
            tasks.removeIf([&](const QString& id) { return sentTasks.contains(id); });
            a.m_defaults.set(kPendingTasks, tasks);
        }
        // After a sign-in or sign-out the status belongs to the new session.
        if (!result.stale()) {
            if (result.ok()) {
                a.setStatus(SyncStatus::Synced);
                a.m_lastSyncedAt = dateFromMs(nowMs());
                Q_EMIT a.lastSyncedAtChanged();
            } else {
                a.setStatus(SyncStatus::Error);
            }
        }
        if (done)
            done();
        if (self && a.m_pushAgain) {
            a.m_pushAgain = false;
            const QList<Done> waiting = std::exchange(a.m_afterNextPush, {});
            a.doPush([waiting] {
                for (const Done& d : waiting)
                    d();
            });
        }
    });
}

// ---- Assistant pull ------------------------------------------------------------------------

void Account::pullAi(Done done) {
    const auto finish = [done] {
        if (done)
            done();
    };
    if (!m_user) {
        if (m_sessionReady && !m_api.hasSession()) {
            finish();
            return;
        }
        restore(std::move(done));
        return;
    }
    if (m_mergedFor != m_user->id) {
        initialMerge(std::move(done));
        return;
    }
    // The merge on its way brings everything; a pull before it is applied has no baseline.
    if (!m_mergeApplied || m_store.applying() || !m_active) {
        finish();
        return;
    }
    const qint64 now = m_monotonicMs();
    if (m_lastAiPull && now - *m_lastAiPull < m_timing.aiThrottleMs) {
        finish();
        return;
    }
    m_lastAiPull = now;
    const QString id = m_user->id;
    const quint64 token = m_mergeToken;

    QPointer<Account> self(this);
    m_api.pullAiChanges(
        m_aiSeen, std::max(m_noteCursor - kNoteOverlapMs, 0.0),
        [self, id, token, finish](const ApiResult<AiChanges>& result) {
            if (!self)
                return;
            Account& a = *self;
            const bool current =
                token == a.m_mergeToken && a.m_user && a.m_user->id == id && a.m_mergedFor == id;
            if (!result.ok()) {
                // The service no longer knows this session: it ends here too. An answer to a
                // request from before a sign-in or sign-out says nothing about the new one.
                if (result.error().status == kSessionEnded && current && !result.stale()) {
                    a.m_api.clearSession();
                    a.adopt(std::nullopt, finish);
                    return;
                }
                finish();
                return;
            }
            if (!current) {
                finish();
                return;
            }
            const AiChanges& changes = result.value();
            a.setHasAssistant(changes.hasAssistant);
            if (changes.serverNow && *changes.serverNow > 0)
                a.m_noteCursor = *changes.serverNow;

            const QStringList pendingTasks = a.storedList(kPendingTasks);
            const QStringList pendingNotes = a.storedList(kPendingNotes);

            QList<AiTaskChange> fresh, toApply;
            for (const AiTaskChange& c : changes.tasks)
                if (c.aiUpdatedAt > a.m_aiSeen) {
                    fresh.append(c);
                    if (!pendingTasks.contains(c.id))
                        toApply.append(c);
                }
            const QList<PriorityTask> tasks = applyAiTasks(a.m_store.tasks(), toApply);

            const bool takeSettings =
                changes.settings && changes.settingsUpdatedAt > a.m_settingsTs;

            QList<Note> notes = a.m_store.notes();
            bool notesChanged = false;
            for (const NoteChange& c : changes.notes.value_or(QList<NoteChange>())) {
                if (pendingNotes.contains(c.id))
                    continue;
                const auto it = std::find_if(notes.begin(), notes.end(),
                                             [&](const Note& n) { return n.id == c.id; });
                if (it != notes.end()) {
                    if (c.deleted) {
                        notes.erase(it);
                        notesChanged = true;
                    } else if (c.updatedAt > it->updatedAt) {
                        it->text = c.text;
                        it->updatedAt = c.updatedAt;
                        notesChanged = true;
                    }
                } else if (!c.deleted) {
                    notes.append(Note{c.id, c.createdAt, c.updatedAt, c.text});
                    std::stable_sort(notes.begin(), notes.end(), [](const Note& l, const Note& r) {
                        return l.createdAt < r.createdAt;
                    });
                    notesChanged = true;
                }
            }

            if (fresh.isEmpty() && !takeSettings && !notesChanged) {
                finish();
                return;
            }
            if (takeSettings) {
                a.m_settingsTs = changes.settingsUpdatedAt;
                a.m_defaults.set(kSettingsUpdatedAt, a.m_settingsTs);
            }
            for (const AiTaskChange& c : fresh)
                a.m_aiSeen = std::max(a.m_aiSeen, c.aiUpdatedAt);
            a.m_defaults.set(kAiSeenAt, a.m_aiSeen);
            a.m_store.applySync(notes, tasks, a.m_store.log(),
                                takeSettings ? changes.settings : std::nullopt);
            a.m_prevNoteIds = idsOf(notes);
            a.m_prevTaskIds = idsOf(tasks);
            finish();
        });
}

QList<PriorityTask> Account::applyAiTasks(QList<PriorityTask> tasks,
                                          const QList<AiTaskChange>& changes) {
    if (changes.isEmpty())
        return tasks;
    QSet<QString> changed;
    for (const AiTaskChange& c : changes)
        changed.insert(c.id);
    tasks.removeIf([&](const PriorityTask& t) { return changed.contains(t.id); });
    QList<AiTaskChange> live;
    for (const AiTaskChange& c : changes)
        if (!c.deleted)
            live.append(c);
    std::stable_sort(live.begin(), live.end(), [](const AiTaskChange& l, const AiTaskChange& r) {
        return l.position < r.position;
    });
    for (const AiTaskChange& c : live) {
        const qint64 at = std::min<qint64>(std::max<qint64>(c.position, 0), tasks.size());
        tasks.insert(at, PriorityTask{c.id, c.title});
    }
    return tasks;
}

void Account::restartAiTimer() {
    m_aiTimer->stop();
    if (m_hasAssistant && m_user)
        m_aiTimer->start();
}
