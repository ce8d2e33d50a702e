/*
 * Runs Account, together with its Api, PomodoroStore and UserDefaults, against a TestService over
 * real HTTP and checks what reaches the store, the user defaults and the service. A Device is one
 * computer: a test fills its store, defaults or jar first, calls start(), waits for sessionReady()
 * and only then signs in, since the first merge reads what was put there. Replies arrive through
 * the event loop, which the QTRY macros and qWaitFor run, while timePasses() moves the steady
 * clock by hand. To show that nothing was sent, tests compare requestsOut() before and after a
 * step without running the loop in between.
 */
#include "TestService.h"

#include <account/Account.h>
#include <account/Api.h>
#include <account/WireJson.h>
#include <core/PomodoroStore.h>
#include <core/SharedTimer.h>
#include <core/Time.h>
#include <core/UserDefaults.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The service keys its users by e-mail, so ada(), sessionFor() and the sign-ins must share this
// value to reach the same user.
const QString kEmail = QStringLiteral("ada@example.com");
const QString kPassword = QStringLiteral("password1");

// The program's steady clock, which only the tests move on: the push's quiet time, the
// assistant poll and the pull throttle all run on it, so a test says when time passes.
double steadySeconds = 1'000;

// Moves the steady clock on by `ms` and makes the timed calls that came due meanwhile.
void timePasses(double ms) {
    // The clock counts seconds: 201 ms adds 0.201. It has to move before wake(), which reads the
    // time through the source set in init() and would otherwise find nothing newly due.
    steadySeconds += ms / 1000;
    SharedTimer::instance().wake();
}

// One computer: its store, user defaults, cookie jar and account.
struct Device {
    // Holds both the defaults file and the jar, and is deleted with the Device. Being the first
    // member it is destroyed last, after the objects that use those files.
    QTemporaryDir dir;
    PomodoroStore store{QString()};
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<Api> api;
    std::unique_ptr<Account> account;
    // Remembers the quiet time given to start(), so that quietTimePasses() fits the timing the
    // account really runs with.
    int pushDelayMs = 200;
    QString origin;

    // Only the defaults exist from here on. The client and the account stay null until start(),
    // which leaves room to prepare the store, the defaults and the jar without an account
    // watching.
    explicit Device(const QString& serviceOrigin) : origin(serviceOrigin) {
        defaults = std::make_unique<UserDefaults>(defaultsPath());
    }
    // The account was built on references to the client, the store and the defaults, so it has to
    // go first. The defaults, the store and the directory follow as members, in reverse order of
    // declaration.
    ~Device() {
        account.reset();
        api.reset();
    }

    QString defaultsPath() const { return dir.filePath(QStringLiteral("defaults.json")); }
    // The client and giveSession() must agree on this path, or a session written by a test would
    // not be found at start.
    QString jarPath() const { return dir.filePath(QStringLiteral("session.json")); }

    // Starts the program: the client reads its jar and the account checks the session.
    void start(int quietMs = 200) {
        pushDelayMs = quietMs;
        api = std::make_unique<Api>(QUrl(origin), jarPath());
        api->setTimeouts(5'000, 10'000);
        account = std::make_unique<Account>(store, *api, *defaults);
        // In milliseconds: the push's quiet time, the interval of the assistant poll and the
        // throttle of the pull. activate() lets exactly these 10'000 pass, so the two numbers have
        // to change together.
        account->setTiming({pushDelayMs, 60'000, 10'000});
    }

    // The requests of this computer still on their way (or answered a moment ago). A step
    // that sends nothing leaves the number as it was: it can only grow until the event loop
    // runs again.
    qsizetype requestsOut() const { return api ? api->findChildren<QNetworkReply*>().size() : 0; }

    // More than the push's quiet time passes, less than the assistant poll's interval.
    void quietTimePasses() const { timePasses(pushDelayMs + 1); }

    // Writes a session cookie into the jar file before start().
    void giveSession(const QByteArray& token) const {
        QFile file(jarPath());
        // A file that cannot be opened is passed over silently; the test then fails later, when
        // the device comes up signed out.
        if (!file.open(QIODevice::WriteOnly))
            return;
        // The jar holds the origin beside an object of cookie names and values. The file is
        // closed, and so written out, when `file` leaves scope, before start() can read it.
        file.write(
            QJsonDocument(
                QJsonObject{{"origin", origin},
                            {"cookies", QJsonObject{{QString::fromUtf8(TestService::cookieName),
                                                     QString::fromUtf8(token)}}}})
                .toJson());
    }

    // `kind` is "notes" or "tasks" and completes the key, as in "ls.pendingDeletes.notes". A
    // missing key and an empty list both come back as an empty list.
    QStringList pending(const char* kind) const {
        return defaults->stringArray(QStringLiteral("ls.pendingDeletes.") + QLatin1String(kind))
            .value_or(QStringList());
    }

    // Signs in and waits for the first merge and its push; false when nothing answered.
    bool signIn(std::optional<ApiError>* error = nullptr, const QString& password = kPassword) {
        // Turns the callback into a wait of at most 10 s of real time. `finished` means that an
        // answer came, not that it was a good one: a wrong password also returns true, so a test
        // that cares must look at `error`.
        bool finished = false;
        account->signIn(kEmail, password, [&](const std::optional<ApiError>& e) {
            finished = true;
            if (error)
                *error = e;
        });
        return QTest::qWaitFor([&] { return finished; }, 10'000);
    }

    // Another activation after the throttle has passed.
    void activate() {
        // Going inactive first makes the last call a real activation. It also sends a push that is
        // still waiting, and a poll tick that comes due during the 10 s sends nothing while the
        // account is inactive.
        account->setApplicationActive(false);
        timePasses(10'000);
        account->setApplicationActive(true);
    }
};

// Gives a braced list a type, which the QCOMPARE template could not deduce. The parentheses of the
// call also keep the commas of the list from splitting the macro's arguments.
QList<Note> notes(std::initializer_list<Note> list) {
    return list;
}

// Takes its own copy, so the caller's list keeps its order. For comparisons in which the order of
// ids carries no meaning.
QStringList sortedIds(QStringList ids) {
    ids.sort();
    return ids;
}

// A value that is missing or no array yields an empty list, so a test for "no ids" passes for an
// absent field as well as for an empty one.
QStringList strings(const QJsonValue& array) {
    QStringList out;
    for (const QJsonValue& v : array.toArray())
        out.append(v.toString());
    return out;
}

// One row of firstMerge(): the state on both sides before the sign-in and the result expected
// after it. Fields a case leaves alone mean "nothing there", or "unchanged" for the expectations.
struct MergeCase {
    const char* name = "";
    QList<Note> localNotes;
    QList<PriorityTask> localTasks;
    QList<SessionLogEntry> localLog;
    TestService::Data service;
    // Written to the defaults before start(), as if an earlier run had deleted these notes without
    // getting the deletion delivered.
    QStringList pendingNotes;
    QStringList pendingTasks;
    // The time of the newest assistant change already taken; changes at or before it must not
    // apply again.
    double aiSeen = 0;
    // The time of the local settings, to be weighed against the service's settingsUpdatedAt.
    double settingsTs = 0;
    // Expected after the merge.
    QList<Note> notes;
    QList<PriorityTask> tasks;
    QList<SessionLogEntry> log;
    // Equals the focus(30) that firstMerge() puts into the store, so a case that leaves it alone
    // expects the local settings to survive.
    qint64 focusMin = 30;
    // The 0 stands for "no change": firstMerge() expects the larger of this and aiSeen.
    double aiSeenAfter = 0;
    // The note ids that the push following the merge has to carry as deleted.
    QStringList pushedDeletedNotes;
};

Settings focus(qint64 minutes) {
    Settings s;
    s.focusMin = minutes;
    return s;
}

// firstMerge_data() and firstMerge() each build this list and meet by index, so it must come out
// in the same order on every call.
QList<MergeCase> mergeCases() {
    QList<MergeCase> cases;
    {
        MergeCase c;
        c.name = "worked example";
        // The third field decides between two copies and the second gives the order. For a, 7
        // beats 5 and the service's text wins; b goes in spite of its 9, because the service lists
        // it as deleted; c is new. Sorted by 1 and 3, a comes before c although the service sends
        // c first.
        c.localNotes = {{"a", 1, 5, "a here"}, {"b", 2, 9, "b here"}};
        c.service.notes = {{"c", 3, 3, "c there"}, {"a", 1, 7, "a there"}};
        c.service.deletedNoteIds = {"b"};
        c.notes = {{"a", 1, 7, "a there"}, {"c", 3, 3, "c there"}};
        cases.append(c);
    }
    {
        MergeCase c;
        c.name = "equal times keep the local note";
        // 5 against 5: the service's copy has to be strictly newer to replace the local one.
        c.localNotes = {{"a", 1, 5, "here"}};
        c.service.notes = {{"a", 1, 5, "there"}};
        c.notes = {{"a", 1, 5, "here"}};
        cases.append(c);
    }
    {
        MergeCase c;
        c.name = "a pending delete is not revived";
        // a is not in the store but the service still has it. Without the pending id it would look
        // like a new note and come back; instead it stays out and its id goes to the service.
        c.service.notes = {{"a", 1, 5, "there"}, {"b", 2, 5, "kept"}};
        c.pendingNotes = {"a"};
        c.notes = {{"b", 2, 5, "kept"}};
        c.pushedDeletedNotes = {"a"};
        cases.append(c);
    }
    {
        MergeCase c;
        c.name = "a service deletion beats a newer local edit";
        // Even 99 does not help against a deletion on the service. The expected notes stay empty,
        // and so do the pushed deletions, since the service already knows of this one.
        c.localNotes = {{"a", 1, 99, "here"}};
        c.service.deletedNoteIds = {"a"};
        cases.append(c);
    }
    {
        MergeCase c;
        c.name = "tasks keep the local title and order, service-only ones follow";
        // t1 is on both sides and keeps its local title and first place. t3 is appended, although
        // the service lists it ahead of t1.
        c.localTasks = {{"t1", "Local"}, {"t2", "Two"}};
        c.service.tasks = {{"t3", "Three"}, {"t1", "Service"}};
        c.tasks = {{"t1", "Local"}, {"t2", "Two"}, {"t3", "Three"}};
        cases.append(c);
    }
    {
        MergeCase c;
        c.name = "a pending task is dropped and its assistant change ignored";
        c.localTasks = {{"t1", "One"}};
        c.service.tasks = {{"t3", "Three"}};
        // The fields are id, title, position, done and time. The change is not applied, yet its
        // time 50 still moves aiSeenAt on, so it is not looked at again.
        c.service.aiTasks = {{"t3", "Three again", 0, false, 50}};
        c.pendingTasks = {"t3"};
        c.tasks = {{"t1", "One"}};
        c.aiSeenAfter = 50;
        cases.append(c);
    }
    {
        MergeCase c;
        c.name = "only assistant changes after aiSeenAt apply";
        // The change at 10 is not later than 10, so x never appears. The one at 11 is: it renames
        // t2 and moves it to position 0, ahead of t1.
        c.aiSeen = 10;
        c.localTasks = {{"t1", "One"}, {"t2", "Two"}};
        c.service.aiTasks = {{"x", "Seen", 0, false, 10}, {"t2", "Two, moved", 0, false, 11}};
        c.tasks = {{"t2", "Two, moved"}, {"t1", "One"}};
        c.aiSeenAfter = 11;
        cases.append(c);
    }
    {
        MergeCase c;
        c.name = "log: the local entry wins, oldest first";
        // l1 exists twice and keeps its local 1 instead of the service's 999. The result is
        // ordered by the second field: 5, 10, 20, across both sources.
        c.localLog = {{"l1", 20, 1, std::nullopt}, {"l2", 5, 2, std::nullopt}};
        c.service.log = {{"l1", 20, 999, std::nullopt}, {"l0", 10, 3, QStringLiteral("n")}};
        c.log = {{"l2", 5, 2, std::nullopt},
                 {"l0", 10, 3, QStringLiteral("n")},
                 {"l1", 20, 1, std::nullopt}};
        cases.append(c);
    }
    {
        MergeCase c;
        c.name = "newer service settings are taken";
        // 101 is later than 100, so the service's 45 minutes replace the local 30.
        c.settingsTs = 100;
        c.service.settings = focus(45);
        c.service.settingsUpdatedAt = 101;
        c.focusMin = 45;
        cases.append(c);
    }
    {
        MergeCase c;
        c.name = "settings of the same time stay local";
        // 100 is not later than 100, so focusMin keeps its default expectation of 30.
        c.settingsTs = 100;
        c.service.settings = focus(45);
        c.service.settingsUpdatedAt = 100;
        cases.append(c);
    }
    return cases;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, once per
// row for firstMerge(). The service is therefore new each time, and no users, sessions or scripted
// replies carry over.
class AccountTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestService> service;

    // Adds the user at the first call and finds it afterwards. The reference points into a QHash,
    // so it may be held only as long as no further user is added.
    TestService::User& ada() {
        if (!service->users.contains(kEmail))
            service->addUser(QStringLiteral("Ada"), kEmail, kPassword);
        return service->users[kEmail];
    }
    // Counts pushes as they are received, whatever the answer: one that is held back or refused
    // with a 500 counts too. The first merge accounts for one of them.
    int pushes() const { return service->requestsTo(QStringLiteral("sync:push")).size(); }
    // Needs at least one push to have arrived, because last() must not be called on an empty list.
    QJsonObject lastPush() const {
        return service->requestsTo(QStringLiteral("sync:push"))
            .last()
            .json()
            .value("payload")
            .toObject();
    }

    // A signed-in device whose first merge has been applied.
    std::unique_ptr<Device> signedInDevice(int pushDelayMs = 200) {
        // The user must exist on the service before the sign-in asks for it.
        ada();
        auto d = std::make_unique<Device>(service->origin());
        d->start(pushDelayMs);
        // The session check has to end before the sign-in starts. A timeout in either gives a null
        // pointer, which callers catch with QVERIFY(d) before they use the device.
        if (!QTest::qWaitFor([&] { return d->account->sessionReady(); }) || !d->signIn())
            return nullptr;
        return d;
    }

private Q_SLOTS:
    // The time source is in place before a test can create an account. steadySeconds itself is not
    // set back between tests, so tests may rely only on differences, not on its value.
    void init() {
        SharedTimer::setTimeSource([] { return steadySeconds; });
        service = std::make_unique<TestService>();
        QVERIFY(service->port() != 0);
    }
    void cleanup() {
        // The devices are locals of the tests and have gone by now, so no account is still talking
        // to the service when it is destroyed.
        service.reset();
        SharedTimer::setTimeSource({});
    }

    void freshStartIsSignedOut() {
        Device d(service->origin());
        d.start();
        // Even with an empty jar the account becomes ready only once the event loop runs, not
        // within start().
        QVERIFY(!d.account->sessionReady());
        QTRY_VERIFY(d.account->sessionReady());
        QVERIFY(!d.account->signedIn());
        QCOMPARE(d.account->status(), Account::SyncStatus::Idle);
        QVERIFY(service->requests.isEmpty());
        // Signed out with an empty jar, activations ask nothing.
        d.account->setApplicationActive(true);
        QCOMPARE(d.requestsOut(), 0);
    }

    void restoreAdoptsTheSession() {
        ada().data.notes = {{"n", 1, 2, "from the service"}};
        Device d(service->origin());
        d.giveSession(service->sessionFor(kEmail));
        d.start();
        // Synced comes last, after the session check, the pull and the push, so the checks below
        // need no waiting of their own.
        QTRY_COMPARE(d.account->status(), Account::SyncStatus::Synced);
        QCOMPARE(d.account->user(), (AccountUser{ada().id, "Ada", kEmail}));
        QVERIFY(d.account->lastSyncedAt());
        QCOMPARE(d.store.notes(), notes({{"n", 1, 2, "from the service"}}));
        // The first merge ends with a push even if this computer had nothing of its own to add.
        QCOMPARE(pushes(), 1);
    }

    void restoreWithoutSessionEmptiesTheJar() {
        Device d(service->origin());
        d.giveSession("unknown-token");
        d.start();
        // Here the service does answer, and says that the token belongs to no session. That is a
        // definite result, so the cookie is dropped, unlike after a failed check.
        QTRY_VERIFY(d.account->sessionReady());
        QVERIFY(!d.account->signedIn());
        QVERIFY(!d.api->hasSession());
    }

    void failedRestoreKeepsTheJarAndRetriesOnActivation() {
        ada();
        Device d(service->origin());
        d.giveSession(service->sessionFor(kEmail));
        // Only the next request gets the 503; the one after it is answered normally, which lets
        // the retry succeed.
        service->script(QStringLiteral("/api/auth/get-session"), {503, {}, {}});
        d.start();
        QTRY_VERIFY(d.account->sessionReady());
        QVERIFY(!d.account->signedIn());
        QVERIFY(d.api->hasSession());
        // A failed session check is not a failed sync, so the status stays Idle rather than Error.
        QCOMPARE(d.account->status(), Account::SyncStatus::Idle);
        // No steady time has passed since start(), so the repeated session check does not wait for
        // the pull's throttle.
        d.account->setApplicationActive(true);
        QTRY_VERIFY(d.account->signedIn());
        QTRY_COMPARE(d.account->status(), Account::SyncStatus::Synced);
    }

    // A session check whose answer broke on the way (here a body that fails to decompress)
    // says nothing about the session: the cookie stays for the next check.
    void brokenSessionAnswerKeepsTheSession() {
        ada();
        Device d(service->origin());
        d.giveSession(service->sessionFor(kEmail));
        // The literal's size gives the length, so the zero byte inside does not cut the text
        // short.
        const QByteArray garbage = QByteArrayLiteral("\x1f\x8b\x08\x00 not a gzip stream");
        // The fourth field is `raw` and goes out as it stands, in place of the first three.
        // Content-Length matches the body, so the answer arrives whole and fails only when it is
        // decompressed.
        service->script(QStringLiteral("/api/auth/get-session"),
                        {200,
                         {},
                         {},
                         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                             QByteArray::number(garbage.size()) + "\r\n\r\n" + garbage});
        d.start();
        QTRY_VERIFY(d.account->sessionReady());
        QVERIFY(!d.account->signedIn());
        QVERIFY(d.api->hasSession());
        // Looks at the file as well as at the client, since a later start of the program would
        // have only the file to go by.
        QFile jar(d.jarPath());
        QVERIFY(jar.open(QIODevice::ReadOnly));
        QVERIFY(jar.readAll().contains(TestService::cookieName));
        d.account->setApplicationActive(true);
        QTRY_VERIFY(d.account->signedIn());
    }

    void wrongPasswordLeavesTheAccount() {
        ada();
        Device d(service->origin());
        d.start();
        QTRY_VERIFY(d.account->sessionReady());
        std::optional<ApiError> error;
        // True although the password is wrong: the helper reports that an answer came, and the
        // refusal is in `error`.
        QVERIFY(d.signIn(&error, QStringLiteral("wrong")));
        QVERIFY(error);
        QCOMPARE(error->message, QStringLiteral("Invalid email or password"));
        QCOMPARE(error->status, 401);
        QVERIFY(!d.account->signedIn());
        QVERIFY(d.account->sessionReady());
        // The merge starts only after a successful sign-in, so a refused one must not have asked
        // for any data.
        QVERIFY(service->requestsTo(QStringLiteral("sync:pull")).isEmpty());
    }

    // The rows carry an index instead of the case itself, so MergeCase needs no registration as a
    // meta type.
    void firstMerge_data() {
        QTest::addColumn<int>("index");
        const auto cases = mergeCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }
    void firstMerge() {
        QFETCH(int, index);
        const MergeCase c = mergeCases().at(index);
        ada().data = c.service;
        Device d(service->origin());
        // The account does not exist yet, so filling the store is not taken for a change that
        // needs a push.
        d.store.applySync(c.localNotes, c.localTasks, c.localLog, focus(30));
        // Set only when there is something to set, so the other rows run with the key absent, as
        // on a new computer.
        if (!c.pendingNotes.isEmpty())
            d.defaults->set("ls.pendingDeletes.notes", c.pendingNotes);
        if (!c.pendingTasks.isEmpty())
            d.defaults->set("ls.pendingDeletes.tasks", c.pendingTasks);
        d.defaults->set("ls.aiSeenAt", c.aiSeen);
        d.defaults->set("ls.settingsUpdatedAt", c.settingsTs);
        d.start();
        QTRY_VERIFY(d.account->sessionReady());
        QVERIFY(d.signIn());

        QCOMPARE(d.store.notes(), c.notes);
        QCOMPARE(d.store.tasks(), c.tasks);
        QCOMPARE(d.store.log(), c.log);
        QCOMPARE(d.store.settings().focusMin, c.focusMin);
        // With aiSeen 10 and a change at 11 this expects 11; without any change the earlier value
        // must stay.
        QCOMPARE(d.defaults->doubleValue("ls.aiSeenAt"), std::max(c.aiSeen, c.aiSeenAfter));
        QCOMPARE(d.account->status(), Account::SyncStatus::Synced);
        QCOMPARE(pushes(), 1);
        const QJsonObject push = lastPush();
        QCOMPARE(sortedIds(strings(push.value("deletedNoteIds"))), sortedIds(c.pushedDeletedNotes));
        // The push carries the settings as merged, so the row that takes the service's 45 minutes
        // sends 45, not the local 30.
        QCOMPARE(push.value("settings").toObject().value("focusMin").toInteger(), c.focusMin);
        QVERIFY(!push.value("timezone").toString().isEmpty());
        // The push delivered the pending deletes.
        QVERIFY(d.pending("notes").isEmpty());
        QVERIFY(d.pending("tasks").isEmpty());
    }

    void aMergeRunsOncePerUser() {
        auto d = signedInDevice();
        QVERIFY(d);
        QCOMPARE(service->requestsTo(QStringLiteral("sync:pull")).size(), 1);
        // The user is already signed in and merged, so this sign-in must not pull again. After the
        // sign-out further down the same user counts as new, and the pull count goes to 2.
        QVERIFY(d->signIn());
        QCOMPARE(service->requestsTo(QStringLiteral("sync:pull")).size(), 1);
        bool out = false;
        d->account->signOut([&] { out = true; });
        QTRY_VERIFY(out);
        QVERIFY(d->signIn());
        QCOMPARE(service->requestsTo(QStringLiteral("sync:pull")).size(), 2);
    }

    // A first merge the service keeps refusing is tried again once per burst of changes,
    // after the push's quiet time, not once per change; it still succeeds once it can.
    void failedMergeRetriesOncePerBurst() {
        ada();
        Device d(service->origin());
        d.start(500);
        QTRY_VERIFY(d.account->sessionReady());
        const TestService::Reply refused{401, {}, R"({"message":"Unauthorized"})"};
        // Scripted replies to one route queue up: the first two pulls are refused and the third
        // gets the service's own answer.
        service->script(QStringLiteral("sync:pull"), refused);
        service->script(QStringLiteral("sync:pull"), refused);
        // The callback comes although the merge was refused. The 401 on this pull leaves the
        // status at Error.
        QVERIFY(d.signIn());
        QCOMPARE(d.account->status(), Account::SyncStatus::Error);
        const auto pulls = [&] { return service->requestsTo(QStringLiteral("sync:pull")).size(); };
        QCOMPARE(pulls(), 1);
        for (int i = 0; i < 10; ++i) {
            d.store.addTask(QStringLiteral("t%1").arg(i));
            // A merge started by the change has ended before the next one.
            QTRY_COMPARE(d.account->status(), Account::SyncStatus::Error);
        }
        // Ten changes, and still only the pull of the sign-in.
        QCOMPARE(pulls(), 1);
        QTRY_COMPARE(pulls(), 2);
        QTRY_COMPARE(d.account->status(), Account::SyncStatus::Error);
        d.store.addTask(QStringLiteral("last"));
        QTRY_COMPARE(d.account->status(), Account::SyncStatus::Synced);
        QCOMPARE(pulls(), 3);
        // t0 to t9 and "last": what was added while the merge kept failing is sent as well.
        QCOMPARE(lastPush().value("tasks").toArray().size(), 11);
    }

    // Every change starts the quiet time over; one push follows the last change of a burst.
    void pushDebounce() {
        auto d = signedInDevice(60'000);
        QVERIFY(d);
        QCOMPARE(pushes(), 1);
        const qsizetype out = d->requestsOut();
        // The changes come at 0, 40 and 80 s, and the loop ends at 120 s. If the quiet time ran
        // from the first change, a push would have left at 60 s.
        for (const char* title : {"one", "two", "three"}) {
            d->store.addTask(QString::fromLatin1(title));
            timePasses(40'000);
        }
        // 40 s after the last change, 120 s after the first: nothing has gone out yet.
        QCOMPARE(d->requestsOut(), out);
        QCOMPARE(d->account->status(), Account::SyncStatus::Synced);
        // The last change came at 80 s, so its 60 s end at 140 s: 120 + 20 gets there exactly. The
        // request goes out within this call, so it can be counted before the event loop runs.
        timePasses(20'000);
        QCOMPARE(d->requestsOut(), out + 1);
        QCOMPARE(d->account->status(), Account::SyncStatus::Syncing);
        QTRY_COMPARE(pushes(), 2);
        QCOMPARE(lastPush().value("tasks").toArray().size(), 3);
        QTRY_COMPARE(d->account->status(), Account::SyncStatus::Synced);
        // Nothing waits any more.
        const qsizetype after = d->requestsOut();
        timePasses(600'000);
        QCOMPARE(d->requestsOut(), after);
    }

    void pendingDeletesLiveUntilAPushDeliversThem() {
        ada().data.notes = {{"n1", 1, 1, "one"}, {"n2", 2, 2, "two"}};
        auto d = signedInDevice();
        QVERIFY(d);
        // The merge's push has already gone, so this 500 meets the push that the deletion causes.
        service->script(QStringLiteral("sync:push"), {500, {}, R"({"message":"busy"})"});
        d->store.deleteNote("n1");
        // The id is recorded within deleteNote(), not when the push is made, so it would outlast
        // the end of the program.
        QCOMPARE(d->pending("notes"), QStringList{"n1"});
        QTRY_COMPARE(d->account->status(), Account::SyncStatus::Error);
        QCOMPARE(d->pending("notes"), QStringList{"n1"});
        // No retry until the next change; that push carries the id again.
        const qsizetype out = d->requestsOut();
        timePasses(600'000);
        QCOMPARE(d->requestsOut(), out);
        // The merge's push and the refused one.
        QCOMPARE(pushes(), 2);
        d->store.updateNoteText("n2", "two, edited");
        QTRY_COMPARE(pushes(), 3);
        QTRY_COMPARE(d->account->status(), Account::SyncStatus::Synced);
        QCOMPARE(strings(lastPush().value("deletedNoteIds")), QStringList{"n1"});
        QVERIFY(d->pending("notes").isEmpty());
    }

    // Deletions are found however the notes changed before: typed into (one note written in
    // place), added (a session's first keystroke) or replaced.
    void deletionsAfterTypingAndAddingNotes() {
        ada().data.notes = {{"n1", 1, 1, "one"}, {"n2", 2, 2, "two"}};
        // The long quiet time keeps a push from delivering the deletions, which would empty the
        // list under test.
        auto d = signedInDevice(60'000);
        QVERIFY(d);
        const QString session = d->store.ensureCurrentNote();
        d->store.updateNoteText(session, "typed");
        d->store.updateNoteText("n2", "two, edited");
        QVERIFY(d->pending("notes").isEmpty());
        d->store.deleteNote("n1");
        QCOMPARE(d->pending("notes"), QStringList{"n1"});
        d->store.updateNoteText(session, "typed more");
        // This note was never pushed, yet its id is recorded like that of any other deleted note.
        d->store.deleteNote(session);
        QCOMPARE(sortedIds(d->pending("notes")), sortedIds({"n1", session}));
    }

    void undoneCheckOffIsNotDeleted() {
        auto d = signedInDevice(60'000);
        QVERIFY(d);
        d->store.addTask("Write");
        const QString id = d->store.tasks().first().id;
        d->store.completeTask(id);
        // Checking a task off counts as a deletion at once, so undoing it has to take the id back
        // out; otherwise the next push would delete a task that is still in the list.
        QCOMPARE(d->pending("tasks"), QStringList{id});
        QVERIFY(d->store.undoCompleteTask());
        QVERIFY(d->pending("tasks").isEmpty());
        // Sends the waiting push now, without the 60 s of quiet time.
        d->account->flush();
        QTRY_COMPARE(pushes(), 2);
        QVERIFY(strings(lastPush().value("deletedTaskIds")).isEmpty());
    }

    void changeDuringAPushSendsOneMoreAfterIt() {
        auto d = signedInDevice(100);
        QVERIFY(d);
        // Set after the sign-in, so that it catches the push of "first" and not the one that ended
        // the merge.
        service->hold(QStringLiteral("sync:push"));
        d->store.addTask("first");
        QTRY_COMPARE(service->heldCount(), 1);
        d->store.addTask("second");
        // The quiet time ends while the first push is still out: nothing is cancelled or sent.
        const qsizetype out = d->requestsOut();
        d->quietTimePasses();
        QCOMPARE(d->requestsOut(), out);
        QCOMPARE(pushes(), 2);
        QCOMPARE(d->account->status(), Account::SyncStatus::Syncing);
        // With the first push answered, the change that came meanwhile is sent by itself, without
        // a new change. That push holds both tasks.
        service->release();
        QTRY_COMPARE(pushes(), 3);
        QTRY_COMPARE(d->account->status(), Account::SyncStatus::Synced);
        QCOMPARE(lastPush().value("tasks").toArray().size(), 2);
        const qsizetype after = d->requestsOut();
        timePasses(600'000);
        QCOMPARE(d->requestsOut(), after);
        QCOMPARE(pushes(), 3);
    }

    void deactivationPushesAtOnce() {
        auto d = signedInDevice(60'000);
        QVERIFY(d);
        // The account has to be active first for the later call to be a deactivation. This soon
        // after the merge the throttle keeps the activation from pulling.
        d->account->setApplicationActive(true);
        d->store.addTask("now");
        d->account->setApplicationActive(false);
        QTRY_COMPARE(pushes(), 2);
        // Nothing waits any more: a second deactivation sends nothing.
        const qsizetype out = d->requestsOut();
        d->account->setApplicationActive(true);
        d->account->setApplicationActive(false);
        QCOMPARE(d->requestsOut(), out);
        QCOMPARE(pushes(), 2);
    }

    void changesWhileTheMergeIsOnItsWay() {
        ada().data.notes = {{"n1", 1, 1, "one"}, {"n2", 2, 2, "two"}};
        Device d(service->origin());
        d.store.applySync(notes({{"n1", 1, 1, "one"}, {"n2", 2, 2, "two"}}), {}, {}, std::nullopt);
        d.start(50);
        QTRY_VERIFY(d.account->sessionReady());
        service->hold(QStringLiteral("sync:pull"));
        bool finished = false;
        // Device::signIn() would wait for the merge, which is being held, so the test signs in
        // directly and goes on while the pull is out.
        d.account->signIn(kEmail, kPassword, [&](const auto&) { finished = true; });
        QTRY_COMPARE(service->heldCount(), 1);
        QVERIFY(d.account->signedIn());
        const qsizetype out = d.requestsOut();
        d.store.deleteNote("n2");
        d.store.addTask("during");
        d.account->setApplicationActive(true);
        d.account->setApplicationActive(false);
        d.quietTimePasses();
        // Until the merge is done neither the deactivation nor the end of the quiet time may push:
        // the service's data has not been combined with the local state yet.
        QCOMPARE(d.requestsOut(), out);
        QCOMPARE(pushes(), 0);
        QCOMPARE(d.pending("notes"), QStringList{"n2"});
        service->release();
        QTRY_VERIFY(finished);
        // The pulled state still contains n2. The pending id, recorded after the pull was sent,
        // keeps the note from returning.
        QCOMPARE(d.store.notes(), notes({{"n1", 1, 1, "one"}}));
        QCOMPARE(d.store.tasks().size(), 1);
        QCOMPARE(pushes(), 1);
        QCOMPARE(strings(lastPush().value("deletedNoteIds")), QStringList{"n2"});
        QVERIFY(d.pending("notes").isEmpty());
    }

    void signOutWhileTheMergeIsOnItsWay() {
        ada().data.notes = {{"n9", 1, 1, "service"}};
        ada().data.hasAssistant = true;
        Device d(service->origin());
        d.store.applySync(notes({{"n1", 1, 1, "local"}}), {}, {}, std::nullopt);
        d.start();
        QTRY_VERIFY(d.account->sessionReady());
        // Only the pull is held; the sign-out below uses another route and is answered at once.
        service->hold(QStringLiteral("sync:pull"));
        bool finished = false;
        d.account->signIn(kEmail, kPassword, [&](const auto&) { finished = true; });
        QTRY_COMPARE(service->heldCount(), 1);
        bool out = false;
        d.account->signOut([&] { out = true; });
        QTRY_VERIFY(out);
        service->release();
        // The sign-in's callback must come even though its merge was overtaken by the sign-out, or
        // a caller would wait forever.
        QTRY_VERIFY(finished);
        const qsizetype sent = d.requestsOut();
        d.quietTimePasses();
        QCOMPARE(d.requestsOut(), sent);
        // n9 in the service's answer would show here if the late merge had been applied.
        QCOMPARE(d.store.notes(), notes({{"n1", 1, 1, "local"}}));
        QVERIFY(!d.account->signedIn());
        QCOMPARE(d.account->status(), Account::SyncStatus::Idle);
        QVERIFY(!d.account->hasAssistant());
        QVERIFY(!d.account->aiPollRunning());
        QCOMPARE(pushes(), 0);
    }

    void signOutPushesWhatWaits() {
        auto d = signedInDevice(60'000);
        QVERIFY(d);
        d->store.addTask("last words");
        bool out = false;
        d->account->signOut([&] { out = true; });
        QTRY_VERIFY(out);
        // The push is sent before the session ends, although its 60 s have not run out.
        QTRY_COMPARE(pushes(), 2);
        QVERIFY(!d->account->signedIn());
        QVERIFY(!d->api->hasSession());
        QCOMPARE(d->account->status(), Account::SyncStatus::Idle);
        QVERIFY(d->account->lastSyncedAt());
    }

    void aiPullApplies() {
        // Changes made through this reference later in the test are what the service answers with
        // from then on.
        TestService::Data& data = ada().data;
        data.tasks = {{"A", "A"}, {"B", "B"}, {"C", "C"}};
        data.notes = {{"n1", 10, 100, "one"}, {"n2", 20, 100, "two"}, {"n3", 30, 100, "three"}};
        data.settingsUpdatedAt = 500;
        data.settings = focus(25);
        data.hasAssistant = true;
        // The service's clock, so that these early note changes count as new.
        data.serverNow = 1'000;
        auto d = signedInDevice();
        QVERIFY(d);
        QVERIFY(d->account->hasAssistant());
        QVERIFY(d->account->aiPollRunning());
        // n2's deletion is still pending when the pull comes: its push failed.
        service->script(QStringLiteral("sync:push"), {500, {}, {}});
        d->store.deleteNote("n2");
        QTRY_COMPARE(d->account->status(), Account::SyncStatus::Error);
        QCOMPARE(d->pending("notes"), QStringList{"n2"});
        const int pushesBefore = pushes();

        // From A, B, C: B is done and leaves A, C; X goes in at 0 for X, A, C; C becomes C2, and
        // its position 5, past the end, means last. The latest time, 1'002, becomes aiSeenAt.
        data.aiTasks = {
            {"B", "B", 1, true, 1'000}, {"X", "X", 0, false, 1'001}, {"C", "C2", 5, false, 1'002}};
        // n1 at 100 and at 90 is not newer than the local 100 and changes nothing. n3 at 150 is
        // taken, n2 is ignored because its deletion is pending, n0 is added and sorts first by its
        // 5, and "gone" removes a note that is not here.
        data.aiNotes = {{"n1", "one, same time", 10, 100, false},
                        {"n3", "three, newer", 30, 150, false},
                        {"n2", "two, pending", 20, 200, false},
                        {"n0", "new, oldest", 5, 160, false},
                        {"gone", "", 1, 170, true},
                        {"n1", "one, older", 10, 90, false}};
        data.settings = focus(50);
        // One more than the stored time, whatever the merge left there, which makes the service's
        // settings strictly newer.
        data.settingsUpdatedAt = *d->defaults->doubleValue("ls.settingsUpdatedAt") + 1;
        // Created after the merge, so it counts only what the pull causes: one signal for one
        // change of settings.
        QSignalSpy settings(&d->store, &PomodoroStore::settingsChanged);
        d->activate();
        QTRY_COMPARE(d->store.tasks(), (QList<PriorityTask>{{"X", "X"}, {"A", "A"}, {"C", "C2"}}));
        QCOMPARE(d->store.notes(), notes({{"n0", 5, 160, "new, oldest"},
                                          {"n1", 10, 100, "one"},
                                          {"n3", 30, 150, "three, newer"}}));
        QCOMPARE(d->store.settings().focusMin, 50);
        QCOMPARE(settings.size(), 1);
        QCOMPARE(d->defaults->doubleValue("ls.aiSeenAt"), 1'002.0);
        QCOMPARE(d->defaults->doubleValue("ls.settingsUpdatedAt"), data.settingsUpdatedAt);
        // Nothing taken is pushed back.
        const qsizetype out = d->requestsOut();
        d->quietTimePasses();
        QCOMPARE(d->requestsOut(), out);
        QCOMPARE(pushes(), pushesBefore);
        // The Error is left from the failed push. A pull that works does not clear it, since the
        // deletion of n2 is still undelivered.
        QCOMPARE(d->account->status(), Account::SyncStatus::Error);
    }

    // Large merges run on a worker thread. One combined from a store that changed meanwhile
    // (here: a priority added, a note written) is done again, so nothing local is lost.
    void mergesOnAWorkerThread() {
        int handedAway = 0;
        TestService::Data& data = ada().data;
        data.tasks = {{"A", "A"}};
        data.notes = {{"n1", 10, 100, "one"}};
        data.hasAssistant = true;
        data.serverNow = 1'000;
        Device d(service->origin());
        d.start();
        Account::Timing timing{d.pushDelayMs, 60'000, 10'000};
        // With a limit of 0 records even these tiny merges go to the worker.
        timing.mergeAwayRecords = 0;
        // Called once the merge has been handed over and before its result is used, so the change
        // made here always falls in between: a task during the first merge, a typed note during
        // the later pull.
        timing.afterMergeHandedAway = [&] {
            ++handedAway;
            if (handedAway == 1)
                d.store.addTask(QStringLiteral("mine"));
            else
                d.store.updateNoteText(QStringLiteral("n1"), QStringLiteral("typed meanwhile"));
        };
        d.account->setTiming(timing);
        QTRY_VERIFY(d.account->sessionReady());
        QVERIFY(d.signIn());
        // The repeated merge did not go through the hand-over again: that would have called the
        // hook a second time and changed the store once more.
        QCOMPARE(handedAway, 1);
        QCOMPARE(d.store.notes(), notes({{"n1", 10, 100, "one"}}));
        QCOMPARE(d.store.tasks().size(), 2);
        // The task added meanwhile counts as local, so it stands ahead of A, which only the
        // service had.
        QCOMPARE(d.store.tasks().first().title, QStringLiteral("mine"));
        QCOMPARE(d.store.tasks().last(), (PriorityTask{"A", "A"}));

        data.aiNotes = {{"n2", "two", 20, 200, false}};
        data.aiTasks = {{"X", "X", 0, false, 5}};
        d.activate();
        QTRY_COMPARE(d.store.notes().size(), 2);
        QCOMPARE(handedAway, 2);
        QCOMPARE(d.store.notes().first().text, QStringLiteral("typed meanwhile"));
        QCOMPARE(d.store.notes().last(), (Note{"n2", 20, 200, "two"}));
        QCOMPARE(d.store.tasks().first(), (PriorityTask{"X", "X"}));
    }

    void aiPullWithNothingNewTouchesNothing() {
        ada().data.aiTasks = {{"T", "T", 0, false, 7}};
        ada().data.settings = focus(40);
        ada().data.settingsUpdatedAt = 9;
        auto d = signedInDevice();
        QVERIFY(d);
        // Everything the service has was taken by the merge; then only settings of the same
        // time change there.
        QCOMPARE(d->store.settings().focusMin, 40);
        // With the file gone, any write to the defaults would bring it back, so its absence at the
        // end shows that nothing was written.
        QVERIFY(QFile::remove(d->defaultsPath()));
        QSignalSpy tasks(&d->store, &PomodoroStore::tasksChanged);
        QSignalSpy notesSpy(&d->store, &PomodoroStore::notesChanged);
        // settingsUpdatedAt stays at 9, the time the merge already took, so the 41 must not be
        // adopted.
        ada().data.settings = focus(41);
        d->activate();
        QTRY_COMPARE(service->requestsTo(QStringLiteral("sync:pullAi")).size(), 1);
        // The answer has been taken once its request is gone.
        QTRY_COMPARE(d->requestsOut(), 0);
        QVERIFY(!QFile::exists(d->defaultsPath()));
        QCOMPARE(tasks.size() + notesSpy.size(), 0);
        QCOMPARE(d->store.settings().focusMin, 40);
        const QJsonObject body = service->requestsTo(QStringLiteral("sync:pullAi")).last().json();
        // The request asks for changes since 7, the time of the assistant change that the merge
        // took.
        QCOMPARE(body.value("since").toDouble(), 7.0);
    }

    void aiPullThrottleAndActivity() {
        ada().data.hasAssistant = true;
        auto d = signedInDevice();
        QVERIFY(d);
        const auto pulls = [&] {
            return service->requestsTo(QStringLiteral("sync:pullAi")).size();
        };
        // Right after the merge the throttle holds.
        qsizetype out = d->requestsOut();
        d->account->setApplicationActive(true);
        QCOMPARE(d->requestsOut(), out);
        d->activate();
        QTRY_COMPARE(pulls(), 1);
        // Five seconds later: nothing.
        d->account->setApplicationActive(false);
        out = d->requestsOut();
        timePasses(5'000);
        d->account->setApplicationActive(true);
        QCOMPARE(d->requestsOut(), out);
        // The poll ticks while inactive send nothing.
        d->account->setApplicationActive(false);
        // The poll now ticks every 3 s while the throttle stays at 10 s, so ticks come due far
        // more often than a pull is allowed.
        d->account->setTiming({200, 3'000, 10'000});
        timePasses(60'000);
        QVERIFY(d->account->aiPollRunning());
        QCOMPARE(d->requestsOut(), out);
        // Active again: the activation pulls; the ticks after it are throttled to one pull per
        // 10 s of the steady clock.
        d->account->setApplicationActive(true);
        QTRY_COMPARE(pulls(), 2);
        out = d->requestsOut();
        timePasses(5'000);
        QCOMPARE(d->requestsOut(), out);
        // 5 + 6 = 11 s since the last pull, which is past the throttle; exactly one request goes
        // out.
        timePasses(6'000);
        QCOMPARE(d->requestsOut(), out + 1);
        QTRY_COMPARE(pulls(), 3);
    }

    void aiPullOn401SignsOut() {
        auto d = signedInDevice();
        QVERIFY(d);
        service->expireSessions();
        d->activate();
        QTRY_VERIFY(!d->account->signedIn());
        // Here the service has said that the session is over, so the cookie goes too and the next
        // start will not try it again.
        QVERIFY(!d->api->hasSession());
        QCOMPARE(d->account->status(), Account::SyncStatus::Idle);
    }

    void staleAiAnswerIsDropped() {
        auto d = signedInDevice();
        QVERIFY(d);
        QVERIFY(!d->account->hasAssistant());
        ada().data.hasAssistant = true;
        ada().data.aiTasks = {{"X", "X", 0, false, 5}};
        // The held answer would switch the assistant on and add X. Signing out before the release
        // makes it belong to a session that has ended.
        service->hold(QStringLiteral("sync:pullAi"));
        d->activate();
        QTRY_COMPARE(service->heldCount(), 1);
        bool out = false;
        d->account->signOut([&] { out = true; });
        QTRY_VERIFY(out);
        service->release();
        // Once the request is gone its answer has been dealt with, so the checks below cannot pass
        // merely by being early.
        QTRY_COMPARE(d->requestsOut(), 0);
        QVERIFY(!d->account->hasAssistant());
        QVERIFY(!d->account->aiPollRunning());
        QVERIFY(d->store.tasks().isEmpty());
    }

    void endToEnd() {
        ManualClock wallClock;
        // First computer: a new account with local work.
        Device a(service->origin());
        // The work is done before start(), so no account sees it happen; the first merge after the
        // sign-up has to find it in the store.
        a.store.addTask("Plan the week");
        const QString noteId = a.store.ensureCurrentNote();
        a.store.updateNoteText(noteId, "Drafted the outline");
        a.start(100);
        QTRY_VERIFY(a.account->sessionReady());
        bool finished = false;
        std::optional<ApiError> error;
        a.account->signUp("Ada", kEmail, kPassword, [&](const auto& e) {
            error = e;
            finished = true;
        });
        QTRY_VERIFY(finished);
        QVERIFY(!error);
        QCOMPARE(a.account->user()->name, QStringLiteral("Ada"));
        QCOMPARE(a.account->status(), Account::SyncStatus::Synced);

        // Second computer: signing in brings the work over.
        Device b(service->origin());
        b.start(100);
        QTRY_VERIFY(b.account->sessionReady());
        QVERIFY(b.signIn());
        QCOMPARE(b.store.tasks(), a.store.tasks());
        QCOMPARE(b.store.notes(), a.store.notes());

        // An edit there reaches the first computer at its next activation.
        wallClock.advance(1'000);
        // The wall clock was moved on just before, because an edit replaces another copy only with
        // a later time; with the time unchanged the first computer could keep its own text.
        b.store.updateNoteText(noteId, "Drafted the outline and the intro");
        b.store.updateSettings([](Settings& s) { s.focusMin = 35; });
        // One push from each computer's first merge, and one that carries the note and the
        // settings together.
        QTRY_COMPARE(pushes(), 3);
        QTRY_COMPARE(b.account->status(), Account::SyncStatus::Synced);
        a.activate();
        QTRY_COMPARE(a.store.notes().first().text,
                     QStringLiteral("Drafted the outline and the intro"));
        QTRY_COMPARE(a.store.settings().focusMin, 35);

        bool outA = false, outB = false;
        a.account->signOut([&] { outA = true; });
        b.account->signOut([&] { outB = true; });
        QTRY_VERIFY(outA && outB);
        QVERIFY(!a.account->signedIn() && !b.account->signedIn());
        QVERIFY(!a.api->hasSession() && !b.api->hasSession());
        // The service ended both sessions.
        QCOMPARE(service->sessionCount(), 0);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(AccountTest)
#include "tst_account.moc"
