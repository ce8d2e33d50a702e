#include <account/Account.h>

#include <account/Api.h>
#include <account/Offload.h>
#include <account/SyncMerge.h>

#include <core/PomodoroStore.h>
#include <core/SharedTimer.h>
#include <core/Time.h>
#include <core/UserDefaults.h>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <utility>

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
    list.removeDuplicates();
    QSet<QString> have(list.cbegin(), list.cend());
    for (const QString& id : more)
        if (!have.contains(id)) {
            have.insert(id);
            list.append(id);
        }
    return list;
}

// The ids of `before` that `now` no longer holds. Most changes (a keystroke in a note) keep
// every id in place, which one pass finds out without building a set.
QStringList missing(const QStringList& before, const QStringList& now) {
    if (before == now)
        return {};
    const QSet<QString> present(now.cbegin(), now.cend());
    QStringList gone;
    for (const QString& id : before)
        if (!present.contains(id))
            gone.append(id);
    return gone;
}

QSet<QString> setOf(const QStringList& ids) {
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// Whether `local` still shows the store as it is: a list the store has written since is a
// different list (it detaches from the copy held here).
bool unchanged(const SyncMerge::Local& local, const PomodoroStore& store,
               const QStringList& pendingNotes, const QStringList& pendingTasks, double aiSeen) {
    return local.notes.constData() == store.notes().constData() &&
           local.tasks.constData() == store.tasks().constData() &&
           local.log.constData() == store.log().constData() && local.pendingNotes == pendingNotes &&
           local.pendingTasks == pendingTasks && local.aiSeen == aiSeen;
}

} // namespace

namespace {

// The program's steady clock, in ms.
qint64 steadyMs() {
    return qint64(SharedTimer::now() * 1000);
}

} // namespace

Account::Account(PomodoroStore& store, Api& api, UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_store(store), m_api(api), m_defaults(defaults), m_monotonicMs(steadyMs),
      m_timer(SharedTimer::instance()) {
    m_settingsTs = storedDouble(kSettingsUpdatedAt);
    m_aiSeen = storedDouble(kAiSeenAt);

    connect(&m_store, &PomodoroStore::localSettingsChanged, this, &Account::settingsChanged);
    connect(&m_store, &PomodoroStore::localDataChanged, this, &Account::dataChanged);

    restore({});
}

Account::~Account() = default;

bool Account::aiPollRunning() const {
    return m_timer.dueAt(&m_pollKey).has_value();
}

void Account::setTiming(const Timing& timing) {
    m_timing = timing;
    // What waits starts its wait over with the new length.
    if (m_timer.dueAt(&m_pushKey))
        startQuietTime();
    if (aiPollRunning())
        schedulePoll();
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
    rememberIds();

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
        const SyncPull pull = result.value();
        const qsizetype records = pull.notes.size() + pull.log.size() + pull.tasks.size() +
                                  a.m_store.notes().size() + a.m_store.log().size();
        a.combine(
            records,
            [pull](const SyncMerge::Local& local) { return SyncMerge::first(pull, local); },
            // Only the answer's small parts: its records are let go of on a worker thread.
            [self, id, token, done, serverNow = pull.serverNow, hasAssistant = pull.hasAssistant,
             pulledSettings = pull.settings,
             settingsUpdatedAt = pull.settingsUpdatedAt](SyncMerge::Merged merged) {
                Account& a = *self;
                if (!(token == a.m_mergeToken && a.m_user && a.m_user->id == id)) {
                    if (done)
                        done();
                    return;
                }
                a.m_aiSeen = merged.aiSeen;
                a.m_defaults.set(kAiSeenAt, a.m_aiSeen);
                a.m_lastAiPull = a.m_monotonicMs();
                a.m_noteCursor = serverNow;
                a.setHasAssistant(hasAssistant);

                std::optional<Settings> settings;
                if (pulledSettings && settingsUpdatedAt > a.m_settingsTs) {
                    settings = pulledSettings;
                    a.m_settingsTs = settingsUpdatedAt;
                    a.m_defaults.set(kSettingsUpdatedAt, a.m_settingsTs);
                }

                a.m_store.applySync(merged.notes, merged.tasks, merged.log, settings);
                a.rememberIds();
                a.m_mergeApplied = true;
                a.doPush(done);
            });
    });
}

template <typename Combine, typename Then>
void Account::combine(qsizetype records, Combine work, Then then) {
    SyncMerge::Local local{m_store.notes(),           m_store.tasks(),           m_store.log(),
                           storedList(kPendingNotes), storedList(kPendingTasks), m_aiSeen};
    if (records < m_timing.mergeAwayRecords) {
        then(work(local));
        return;
    }
    // Large enough to stall the window: combined on a worker thread, and once more here in
    // the rare case that the store or the pending deletions changed meanwhile. `work` holds
    // the answer: one copy, handed back to a worker at the end, since freeing that many
    // records here would stall the window as much as combining them.
    auto input = std::make_shared<std::optional<Combine>>(std::move(work));
    offload(
        this, [input, local] { return std::make_pair((**input)(local), local); },
        [this, input, then](std::pair<SyncMerge::Merged, SyncMerge::Local> done) {
            const QStringList pendingNotes = storedList(kPendingNotes);
            const QStringList pendingTasks = storedList(kPendingTasks);
            if (unchanged(done.second, m_store, pendingNotes, pendingTasks, m_aiSeen))
                then(std::move(done.first));
            else
                then((**input)(SyncMerge::Local{m_store.notes(), m_store.tasks(), m_store.log(),
                                                pendingNotes, pendingTasks, m_aiSeen}));
            releaseElsewhere(std::exchange(*input, std::nullopt));
        });
    if (m_timing.afterMergeHandedAway)
        m_timing.afterMergeHandedAway();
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
    // A first merge that failed is tried again after the next change, as the account panel's
    // "Sync failed" caption says, once the push's quiet time has passed: a service that keeps
    // refusing it gets one request per burst of changes, as with pushes, not one per
    // keystroke. The deletions recorded first keep it from bringing back what was removed
    // meanwhile (its baseline was taken when it started).
    const bool mergeFailed = m_mergedFor != m_user->id;
    if (!m_prevNoteIds) {
        rememberIds();
        return;
    }
    const QStringList goneNotes = goneNoteIds();
    const QStringList taskIds = idsOf(m_store.tasks());
    const QStringList goneTasks = missing(m_prevTaskIds.value_or(QStringList()), taskIds);
    m_prevTaskIds = taskIds;

    if (!goneNotes.isEmpty())
        m_defaults.set(kPendingNotes, united(storedList(kPendingNotes), goneNotes));
    // A task that came back (a check-off undone) is no longer waiting to be deleted.
    const QStringList storedTasks = storedList(kPendingTasks);
    if (!goneTasks.isEmpty() || !storedTasks.isEmpty()) {
        QStringList pendingTasks = united(storedTasks, goneTasks);
        const QSet<QString> present = setOf(taskIds);
        pendingTasks.removeIf([&](const QString& id) { return present.contains(id); });
        if (pendingTasks != storedTasks)
            m_defaults.set(kPendingTasks, pendingTasks);
    }

    // Until the first merge is applied the service's state is unknown; the merge ends with
    // a push of everything anyway.
    if (mergeFailed)
        startQuietTime();
    else if (m_mergeApplied)
        schedulePush();
}

// The ids as the store holds them now (after a merge has been applied, its ids).
void Account::rememberIds() {
    m_prevNoteIds = idsOf(m_store.notes());
    m_prevNotesRevision = m_store.lastNotesWrite().revision;
    m_prevTaskIds = idsOf(m_store.tasks());
}

// The ids of the notes that went since the last look, keeping the remembered ids up with the
// store. A keystroke writes one note in place and the first one of a session adds one note:
// neither reads the ids of all the others again.
QStringList Account::goneNoteIds() {
    using Kind = PomodoroStore::NotesWrite::Kind;
    const PomodoroStore::NotesWrite& write = m_store.lastNotesWrite();
    const bool oneWrite = write.revision == m_prevNotesRevision + 1;
    QStringList gone;
    if (oneWrite && write.kind == Kind::Appended) {
        m_prevNoteIds->append(write.id);
    } else if (write.revision != m_prevNotesRevision && !(oneWrite && write.kind == Kind::Edited)) {
        const QStringList ids = idsOf(m_store.notes());
        gone = missing(*m_prevNoteIds, ids);
        m_prevNoteIds = ids;
    }
    m_prevNotesRevision = write.revision;
    return gone;
}

void Account::schedulePush() {
    m_pushPending = true;
    startQuietTime(); // every change restarts the quiet time
}

void Account::flush() {
    if (!m_user || !m_pushPending)
        return;
    m_timer.cancel(&m_pushKey);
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
            const QSet<QString> sentNoteSet = setOf(sentNotes);
            const QSet<QString> sentTaskSet = setOf(sentTasks);
            QStringList notes = a.storedList(kPendingNotes);
            notes.removeIf([&](const QString& id) { return sentNoteSet.contains(id); });
            a.m_defaults.set(kPendingNotes, notes);
            QStringList tasks = a.storedList(kPendingTasks);
            tasks.removeIf([&](const QString& id) { return sentTaskSet.contains(id); });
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

            const qsizetype records = changes.tasks.size() +
                                      changes.notes.value_or(QList<NoteChange>()).size() +
                                      a.m_store.notes().size();
            a.combine(
                records,
                [changes](const SyncMerge::Local& local) {
                    return SyncMerge::assistant(changes, local);
                },
                [self, id, token, finish, settings = changes.settings,
                 settingsUpdatedAt = changes.settingsUpdatedAt](SyncMerge::Merged merged) {
                    Account& a = *self;
                    if (!(token == a.m_mergeToken && a.m_user && a.m_user->id == id &&
                          a.m_mergedFor == id)) {
                        finish();
                        return;
                    }
                    const bool takeSettings = settings && settingsUpdatedAt > a.m_settingsTs;
                    if (!merged.freshTasks && !takeSettings && !merged.notesChanged) {
                        finish();
                        return;
                    }
                    if (takeSettings) {
                        a.m_settingsTs = settingsUpdatedAt;
                        a.m_defaults.set(kSettingsUpdatedAt, a.m_settingsTs);
                    }
                    a.m_aiSeen = merged.aiSeen;
                    a.m_defaults.set(kAiSeenAt, a.m_aiSeen);
                    a.m_store.applySync(merged.notes, merged.tasks, a.m_store.log(),
                                        takeSettings ? settings : std::nullopt);
                    a.rememberIds();
                    finish();
                });
        });
}

void Account::startQuietTime() {
    m_timer.at(&m_pushKey, this, SharedTimer::now() + m_timing.pushDelayMs / 1000.0, [this] {
        // A first merge that failed is what the quiet time ended for.
        if (m_user && m_mergedFor != m_user->id)
            initialMerge({});
        else
            doPush({});
    });
}

void Account::schedulePoll() {
    m_timer.at(&m_pollKey, this, SharedTimer::now() + m_timing.aiPollMs / 1000.0, [this] {
        // The next poll is due before this one's pull, which may end the poll altogether.
        schedulePoll();
        pullAi({});
    });
}

void Account::restartAiTimer() {
    m_timer.cancel(&m_pollKey);
    if (m_hasAssistant && m_user)
        schedulePoll();
}
