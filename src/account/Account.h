#pragma once

#include <account/AccountUser.h>
#include <account/ApiError.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Api;
class PomodoroStore;
class SharedTimer;
class UserDefaults;

// The one account-and-sync object: whether a user of the service is signed in, the session
// restore at start, sign-in, sign-up and sign-out, and the bookkeeping that keeps the user's
// notes, priorities, log and settings in step with the service (the first merge after a
// sign-in, the debounced push of local changes, and the pull of changes made on the service
// by an assistant or another device). Main thread only.
class Account : public QObject {
    Q_OBJECT
public:
    enum class SyncStatus { Idle, Syncing, Synced, Error };
    Q_ENUM(SyncStatus)

    // Delays in ms; tests shorten them.
    struct Timing {
        int pushDelayMs = 2'000;      // quiet time after the last change before a push
        int aiPollMs = 60'000;        // assistant poll while one is connected
        qint64 aiThrottleMs = 10'000; // least time between two assistant pulls
        // A merge with the service that combines this many records (notes, priorities and
        // log entries of both sides) or more runs on a worker thread; tests lower it.
        int mergeAwayRecords = 10'000;
        // Called each time a merge has been handed to a worker thread; tests change the store
        // there to see that a merge combined from an outdated store is done again.
        std::function<void()> afterMergeHandedAway = nullptr;
    };

    using Done = std::function<void()>;
    using ErrorDone = std::function<void(const std::optional<ApiError>&)>;

    // Talks to the service through `api` and keeps its marks in `defaults`; both must outlive
    // the account.
    Account(PomodoroStore& store, Api& api, UserDefaults& defaults, QObject* parent = nullptr);
    ~Account() override;

    const std::optional<AccountUser>& user() const { return m_user; }
    bool signedIn() const { return m_user.has_value(); }
    // The start-up session check has ended.
    bool sessionReady() const { return m_sessionReady; }
    SyncStatus status() const { return m_status; }
    const std::optional<QDateTime>& lastSyncedAt() const { return m_lastSyncedAt; }
    bool hasAssistant() const { return m_hasAssistant; }
    // The service client this account's session lives in.
    Api& api() const { return m_api; }
    bool aiPollRunning() const;

    // Each completes after the first merge (and the push that ends it); a failure leaves
    // the account as it was and hands over the service's error.
    void signIn(const QString& email, const QString& password, ErrorDone done = {});
    void signUp(const QString& name, const QString& email, const QString& password,
                ErrorDone done = {});
    // Never fails: the local session ends even without an answer from the service.
    void signOut(Done done = {});

    // Starts a push at once when a change is waiting for its quiet time.
    void flush();
    // Pulls what an assistant or another device changed on the service.
    void pullAi(Done done = {});

    // The application became active (pull) or stopped being active (push at once). The
    // application wires this to its state changes; an inactive program polls nothing.
    void setApplicationActive(bool active);
    bool applicationActive() const { return m_active; }

    void setTiming(const Timing& timing);
    // The steady clock of the assistant-pull throttle, in ms: the shared timer's unless another
    // is given.
    void setMonotonicClock(std::function<qint64()> ms);

Q_SIGNALS:
    void userChanged();
    void sessionReadyChanged();
    void statusChanged();
    void lastSyncedAtChanged();

private:
    void restore(Done done);
    void adopt(const std::optional<AccountUser>& user, Done done);
    void signInWith(bool up, const QString& name, const QString& email, const QString& password,
                    ErrorDone done);
    void initialMerge(Done done);
    void settingsChanged();
    void dataChanged();
    void rememberIds();
    QStringList goneNoteIds();
    void schedulePush();
    void doPush(Done done);
    // (Re)starts the quiet time after a change, at whose end the push goes out.
    void startQuietTime();
    void schedulePoll();
    void restartAiTimer();
    // Combines the local state (as it stands now) with an answer through `work`, on a worker
    // thread when `records` is large, and hands the result to `then`.
    template <typename Combine, typename Then>
    void combine(qsizetype records, Combine work, Then then);

    void setUser(const std::optional<AccountUser>& user);
    void setSessionReady(bool ready);
    void setStatus(SyncStatus status);
    void setHasAssistant(bool value);
    QStringList storedList(const QString& key) const;
    double storedDouble(const QString& key) const;

    PomodoroStore& m_store;
    Api& m_api;
    UserDefaults& m_defaults;
    Timing m_timing;
    std::function<qint64()> m_monotonicMs;

    std::optional<AccountUser> m_user;
    bool m_sessionReady = false;
    SyncStatus m_status = SyncStatus::Idle;
    std::optional<QDateTime> m_lastSyncedAt;

    // The user whose first merge has started and not failed, and whether it has been
    // applied; local changes are pushed only after that.
    std::optional<QString> m_mergedFor;
    bool m_mergeApplied = false;
    // Raised by every merge start and by dropping the user, so that an answer for an
    // earlier merge (or a pull made under it) is recognised as out of date.
    quint64 m_mergeToken = 0;
    // Raised by every adopt and session operation: a session check answered after the user
    // signed in or out has nothing left to say.
    quint64 m_sessionEpoch = 0;

    // The ids as the store held them last, to find deletions; the notes' ids as of the
    // store's notes write `m_prevNotesRevision`.
    std::optional<QStringList> m_prevNoteIds;
    quint64 m_prevNotesRevision = 0;
    std::optional<QStringList> m_prevTaskIds;

    // The push's quiet time and the assistant poll are calls on the program's steady timer,
    // under these keys.
    SharedTimer& m_timer;
    struct TimerKey {};
    TimerKey m_pushKey;
    TimerKey m_pollKey;
    bool m_pushPending = false;
    bool m_pushInFlight = false;
    bool m_pushAgain = false;
    QList<Done> m_afterNextPush;

    double m_settingsTs = 0;
    double m_aiSeen = 0;
    std::optional<qint64> m_lastAiPull;
    double m_noteCursor = 0;
    bool m_hasAssistant = false;
    bool m_active = false;
};
