// Loads and saves a large state file (10,000 notes, 50,000 log entries) and prints how long
// each step takes. Encoding and writing take the whole save; the store does both on its
// writer thread, so what the window waits for is only the hand-over of a copy and, at the
// next keystroke, the note list becoming the store's own again. Printed last, with the worst
// pause of the window's thread while typing goes on and a save is handed over every 100 ms.
// Target: no pause over 4 ms from a save.
#include <core/AtomicFile.h>
#include <core/ModelJson.h>
#include <core/PomodoroStore.h>
#include <core/StateWriter.h>
#include <core/Time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Types a key every 10 ms for `ms` into the store's first note while a heartbeat on the same
// thread notes, between each two of its 1 ms beats, the processor time this thread used. That
// is the work that held up the window, without the time other programs took the processor
// away (on a busy machine far the larger part of the wall-clock pauses). Longest first.
std::vector<double> pausesWhileTyping(PomodoroStore& store, int ms) {
    const QString id = store.notes().first().id;
    QString text = store.notes().first().text;
    std::vector<double> pauses;
    auto threadNs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    qint64 last = threadNs();
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = threadNs();
        pauses.push_back(double(now - last) / 1e6);
        last = now;
    });
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        text += QLatin1Char('x');
        store.updateNoteText(id, text);
    });
    beat.start(1);
    keys.start(10);
    QTimer::singleShot(ms, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    std::sort(pauses.begin(), pauses.end(), std::greater<>());
    return pauses;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.json"));

    const QString filler = QStringLiteral("Lorem ipsum dolor sit amet, **consectetur** adipiscing "
                                          "elit. ")
                               .repeated(5)
                               .left(300);
    QJsonArray notes, tasks, log;
    for (int i = 0; i < 10'000; ++i)
        notes.append(ModelJson::encode(
            Note{QStringLiteral("note%1").arg(i), 1.7e12 + i, 1.7e12 + i, filler}));
    for (int i = 0; i < 200; ++i)
        tasks.append(ModelJson::encode(PriorityTask{QStringLiteral("task%1").arg(i),
                                                    QStringLiteral("Priority number %1").arg(i)}));
    for (int i = 0; i < 50'000; ++i)
        log.append(ModelJson::encode(SessionLogEntry{QStringLiteral("log%1").arg(i),
                                                     1.7e12 + i * 60'000.0, 1'200'000,
                                                     QStringLiteral("note%1").arg(i % 10'000)}));
    const QJsonObject state{
        {QStringLiteral("settings"), ModelJson::encode(Settings())},
        {QStringLiteral("timer"), ModelJson::encode(TimerState::fresh(Settings()))},
        {QStringLiteral("notes"), notes},
        {QStringLiteral("tasks"), tasks},
        {QStringLiteral("log"), log}};
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(*ModelJson::write(state));
    }
    std::printf("state file: %.1f MB\n", double(QFile(path).size()) / 1e6);

    constexpr int rounds = 5;
    double load = 0, encode = 0, write = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        PomodoroStore store(path);
        load += double(t.nsecsElapsed()) / 1e6;
        if (store.notes().size() != 10'000 || store.log().size() != 50'000) {
            std::printf("load failed\n");
            return 1;
        }
        // saveNow() encodes and writes; time the two halves apart.
        t.restart();
        const QByteArray bytes = *ModelJson::writeState(store.settings(), store.timer(),
                                                        store.notes(), store.tasks(), store.log());
        encode += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        if (!AtomicFile::write(path, bytes)) {
            std::printf("write failed\n");
            return 1;
        }
        write += double(t.nsecsElapsed()) / 1e6;
    }
    std::printf("load:   %7.1f ms\nencode: %7.1f ms\nwrite:  %7.1f ms (atomic, synced to disk)\n"
                "save:   %7.1f ms (the whole save, on the writer thread)\n",
                load / rounds, encode / rounds, write / rounds, (encode + write) / rounds);

    // The parts of a save that stay on the window's thread.
    PomodoroStore store(path);
    const QString id = store.notes().first().id;
    double copy = 0, own = 0, unshared = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        StateWriter::Snapshot snapshot{store.settings(), store.timer(), store.notes(),
                                       store.tasks(), store.log()};
        copy += double(t.nsecsElapsed()) / 1e6;
        // A keystroke while the writer still encodes this copy.
        t.restart();
        store.updateNoteText(id, store.notes().first().text + QLatin1Char('a'));
        own += double(t.nsecsElapsed()) / 1e6;
        snapshot = {};
        // The same keystroke once the writer has let go of it.
        t.restart();
        store.updateNoteText(id, store.notes().first().text + QLatin1Char('b'));
        unshared += double(t.nsecsElapsed()) / 1e6;
    }
    std::printf("hand-over of a copy:               %6.3f ms\n"
                "keystroke while the copy is held:  %6.3f ms (the notes become the store's own)\n"
                "keystroke after:                   %6.3f ms\n",
                copy / rounds, own / rounds, unshared / rounds);

    // The whole thing in the event loop: a key every 10 ms for 5 s, a save handed over every
    // 100 ms at most (shortened waits), against the same typing with no save due.
    store.setTiming({.saveDelayMs = 50, .saveAtMostAfterMs = 100});
    const std::vector<double> saving = pausesWhileTyping(store, 5000);
    store.saveNow();
    store.setTiming({.saveDelayMs = 1'000'000'000, .saveAtMostAfterMs = 1'000'000'000});
    const std::vector<double> notSaving = pausesWhileTyping(store, 5000);
    auto at = [](const std::vector<double>& p, double share) {
        return p.empty() ? 0.0 : p[std::min(p.size() - 1, size_t(double(p.size()) * share))];
    };
    std::printf("window thread's work between 1 ms beats, typing, a save handed over every 100 "
                "ms:\n  worst %6.2f ms, 99.9%% %5.2f ms, 99%% %5.2f ms (target: nothing over 4 "
                "ms from a save)\nthe same typing, no save due:\n  worst %6.2f ms, 99.9%% %5.2f "
                "ms, 99%% %5.2f ms\n",
                at(saving, 0), at(saving, 0.001), at(saving, 0.01), at(notSaving, 0),
                at(notSaving, 0.001), at(notSaving, 0.01));
    return 0;
}
