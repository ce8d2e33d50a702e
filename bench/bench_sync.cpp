// Times the account layer against the local test service: a keystroke in the session note
// with 10,000 notes while signed in, assistant pulls that bring 5,000 and 20,000 new notes,
// and a pull at the size cap. For the pulls it prints the longest time the event loop went
// without turning, which is what a user sees as a frozen window, and the longest CPU time the
// main thread spent on one event, which a busy machine does not inflate.
#include "../tests/account/TestService.h"
#include "TimedApplication.h"

#include <account/Account.h>
#include <account/Api.h>
#include <account/SyncMerge.h>
#include <account/WireJson.h>
#include <core/ModelJson.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kEmail = QStringLiteral("ada@example.com");
const QString kText = QStringLiteral("Wrote the **draft**, read two papers and answered the "
                                     "review; next: the figures for section three.");

// The longest stretch between two turns of the event loop while it runs.
class StallMeter {
public:
    StallMeter() {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start() {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double stop() {
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

struct Device {
    QTemporaryDir dir;
    PomodoroStore store{QString()};
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<Api> api;
    std::unique_ptr<Account> account;
    qint64 steady = 1'000'000;

    explicit Device(const QString& origin) {
        api = std::make_unique<Api>(QUrl(origin), dir.filePath(QStringLiteral("session.json")));
        account = std::make_unique<Account>(store, *api, defaults);
        account->setTiming({60'000, 600'000, 10'000});
        account->setMonotonicClock([this] { return steady; });
        account->setApplicationActive(true);
    }
    bool signIn() {
        bool done = false;
        account->signIn(kEmail, QStringLiteral("password1"),
                        [&](const std::optional<ApiError>&) { done = true; });
        return QTest::qWaitFor([&] { return done; }, 120'000) && account->signedIn();
    }
    bool pull() {
        steady += 20'000;
        bool done = false;
        account->pullAi([&] { done = true; });
        return QTest::qWaitFor([&] { return done; }, 600'000);
    }
};

QList<Note> manyNotes(int count, const QString& prefix, double createdFrom) {
    QList<Note> notes;
    notes.reserve(count);
    for (int i = 0; i < count; ++i)
        notes.append(Note{prefix + QString::number(i), createdFrom + i, createdFrom + i, kText});
    return notes;
}

void keystroke(TestService& service) {
    service.users[kEmail].data = {};
    Device device(service.origin());
    device.store.applySync(manyNotes(10'000, QStringLiteral("note"), 1.6e12), {}, {}, {});
    auto* app = static_cast<TimedApplication*>(QCoreApplication::instance());
    app->longestEventMs = 0;
    if (!device.signIn()) {
        std::printf("sign-in failed\n");
        return;
    }
    std::printf("sign-in with 10,000 local notes: %.1f ms at most in one event\n",
                app->longestEventMs);
    const QString id = device.store.ensureCurrentNote();
    // Time what the account does on each change of the store: the store tells of a notes write
    // to everyone, then of the change to what the account sends, to the account first; the
    // time from the last listener of the one to the last of the other is the account's.
    QElapsedTimer timer;
    qint64 accountNs = 0;
    QObject::connect(&device.store, &PomodoroStore::notesChanged, [&] { timer.start(); });
    QObject::connect(&device.store, &PomodoroStore::localDataChanged,
                     [&] { accountNs += timer.nsecsElapsed(); });
    constexpr int keys = 300;
    QString text;
    QElapsedTimer whole;
    whole.start();
    for (int i = 0; i < keys; ++i) {
        text += QLatin1Char('a' + i % 26);
        device.store.updateNoteText(id, text);
    }
    const double wholeMs = double(whole.nsecsElapsed()) / 1e6 / keys;
    std::printf("keystroke, 10,000 notes, signed in: %.3f ms in the account layer "
                "(target < 2 ms), %.3f ms with the store\n",
                double(accountNs) / 1e6 / keys, wholeMs);
}

void pull(TestService& service, int count) {
    TestService::Data& data = service.users[kEmail].data;
    data = {};
    data.notes = manyNotes(50, QStringLiteral("old"), 1.5e12);
    data.serverNow = 1'000;
    Device device(service.origin());
    if (!device.signIn()) {
        std::printf("sign-in failed\n");
        return;
    }
    // The answer is written out beforehand, so the service's own work is not timed.
    AiChanges changes;
    QList<NoteChange> notes;
    for (const Note& n : manyNotes(count, QStringLiteral("new"), 1.7e12))
        notes.append(NoteChange{n.id, n.text, n.createdAt, n.updatedAt, false});
    changes.notes = notes;
    changes.serverNow = 2'000;
    changes.hasAssistant = true;
    const QByteArray body = *ModelJson::write(WireJson::encode(changes));
    service.script(QStringLiteral("sync:pullAi"), {200, {}, body});

    // The parts on their own, on this thread.
    QElapsedTimer t;
    t.start();
    const auto decoded = WireJson::decodeAiChanges(*ModelJson::read(body));
    const double decodeMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    bool changed = false;
    const QList<Note> merged =
        SyncMerge::applyNoteChanges(device.store.notes(), *decoded->notes, {}, changed);
    const double mergeMs = double(t.nsecsElapsed()) / 1e6;

    StallMeter meter;
    auto* app = static_cast<TimedApplication*>(QCoreApplication::instance());
    app->longestEventMs = 0;
    meter.start();
    t.restart();
    const double cpuBefore = threadCpuMs();
    const bool ok = device.pull();
    const double cpuMs = threadCpuMs() - cpuBefore;
    const double totalMs = double(t.nsecsElapsed()) / 1e6;
    const double stallMs = meter.stop();
    std::printf("pull of %d new notes (%.1f MB): %s; decode %.1f ms, merge %.1f ms; "
                "answered and applied in %.0f ms, longest stall of the event loop %.1f ms, "
                "main thread busy %.1f ms in all, %.1f ms at most in one event (target < 50 ms)\n",
                count, double(body.size()) / 1e6,
                ok && device.store.notes().size() == merged.size() ? "applied" : "NOT applied",
                decodeMs, mergeMs, totalMs, stallMs, cpuMs, app->longestEventMs);
}

} // namespace

int main(int argc, char* argv[]) {
    TimedApplication app(argc, argv);
    TestService service;
    service.addUser(QStringLiteral("Ada"), kEmail, QStringLiteral("password1"));
    // The service answers from a thread of its own, so that only the client's work counts
    // against the event loop measured here. It is set up only while no request is open.
    const ServiceThread serviceThread(service);
    keystroke(service);
    pull(service, 5'000);
    pull(service, 20'000);
    // As many notes as fit under the cap.
    AiChanges sample;
    QList<NoteChange> notes;
    for (const Note& n : manyNotes(1'000, QStringLiteral("new"), 1.7e12))
        notes.append(NoteChange{n.id, n.text, n.createdAt, n.updatedAt, false});
    sample.notes = notes;
    const double perNote = double(ModelJson::write(WireJson::encode(sample))->size()) / 1'000;
    pull(service, int(double(Api::maxAnswerBytes) * 0.97 / (perNote + 1)));
    return 0;
}
