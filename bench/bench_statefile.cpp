// Loads and saves a large state file and prints how long each step takes.
#include <AtomicFile.h>
#include <ModelJson.h>
#include <PomodoroStore.h>
#include <Time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdio>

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
    std::printf("load:   %7.1f ms\nencode: %7.1f ms\nwrite:  %7.1f ms (atomic, synced to disk)\nsave:   %7.1f ms\n",
                load / rounds, encode / rounds, write / rounds, (encode + write) / rounds);
    return 0;
}
