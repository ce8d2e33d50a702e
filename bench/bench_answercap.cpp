// Endless answers from a sender on this machine at full speed, against the real client: how
// long until the client gives up, the most memory its process held meanwhile, and the longest
// the main thread spent on one event (decoding included). Each case
// runs in a fresh process ("--case"), as memory once taken is not given back; the sender is the
// tests' local service in a process of its own ("--serve"), so it writes as fast as the client
// takes and its memory is not counted.
#include "../tests/account/TestService.h"
#include "TimedApplication.h"

#include <account/Api.h>
#include <account/WireJson.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// A figure in kB from /proc/self/status ("VmRSS", "VmHWM").
long statusKb(const QByteArray& field) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts the peak ("VmHWM") over from what the process holds now.
void resetPeak() {
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

struct Case {
    const char* name;
    const char* key;
    QByteArray method;
};

const Case cases[] = {
    {"endless chunked answer to a POST", "post", "POST"},
    {"endless chunked answer to a GET", "get", "GET"},
    {"endless chunked answer after a redirect", "redirect", "POST"},
    {"endless gzip answer", "gzip", "POST"},
    {"endless deflate answer", "deflate", "POST"},
    {"3 MB gzip answer sent a byte per segment", "trickle", "GET"},
    {"endless header lines", "headers", "POST"},
};

// A list of assistants with names in no pattern: about 3 MB once compressed.
QByteArray trickledList() {
    QRandomGenerator random(5);
    QJsonArray array;
    const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    for (int i = 0; i < 80'000; ++i) {
        QString name;
        for (int j = 0; j < 48; ++j)
            name.append(QLatin1Char(letters[random.bounded(64)]));
        array.append(WireJson::encode(ConnectedAssistant{QString::number(i), name, double(i)}));
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// The sender: answers the case's requests without end and prints its port.
int serve(const QByteArray& key) {
    TestService service;
    const QByteArray spaces(1024 * 1024, ' ');
    for (int i = 0; i < 100; ++i) {
        if (key == "trickle") {
            static const QByteArray gzip = TestService::compressed(trickledList(), "gzip");
            TestService::Reply reply{200, {{"Content-Encoding", "gzip"}}, gzip};
            reply.trickle = 1;
            reply.trickleGapMs = 0;
            service.script(QStringLiteral("/api/app/assistants"), reply);
        } else if (key == "headers") {
            TestService::Reply reply{200, {}, {}};
            reply.endlessHeaders = true;
            service.script(QStringLiteral("sync:pull"), reply);
        } else if (key == "post")
            service.script(QStringLiteral("sync:pull"), TestService::endless(spaces));
        else if (key == "get")
            service.script(QStringLiteral("/api/app/assistants"), TestService::endless(spaces));
        else if (key == "redirect") {
            service.script(QStringLiteral("sync:pull"),
                           {307, {{"Location", "/api/app/elsewhere"}}, {}});
            service.script(QStringLiteral("/api/app/elsewhere"), TestService::endless(spaces));
        } else {
            service.script(QStringLiteral("sync:pull"), TestService::endless(spaces, key));
        }
    }
    std::printf("%d\n", service.port());
    std::fflush(stdout);
    // What went out of endless answers, and whether the client closed their connections.
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::printf("%lld %d\n", service.endlessSent(), service.endlessEnded());
        std::fflush(stdout);
    });
    report.start(250);
    return QCoreApplication::exec();
}

// Runs the client side of one case and prints its line.
int runCase(const Case& c) {
    QTemporaryDir dir;
    // A client that holds far more than the cap is stopped there, so that the machine is not
    // run out of memory.
    constexpr long giveUpKb = 1024 * 1024;
    QProcess sender;
    sender.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--serve"), QString::fromLatin1(c.key)});
    if (!sender.waitForReadyRead(30'000)) {
        std::printf("%s: the sender did not start\n", c.name);
        return 1;
    }
    const int port = sender.readLine().trimmed().toInt();
    auto api = std::make_unique<Api>(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)),
                                     dir.filePath(QStringLiteral("session.json")));
    // A first request sets up Qt's network stack, which is not what is measured here.
    bool warm = false;
    api->pullAiChanges(0, 0, [&](const auto&) { warm = true; });
    if (!QTest::qWaitFor([&] { return warm; }, 30'000)) {
        std::printf("%s: no first answer\n", c.name);
        return 1;
    }
    std::optional<ApiError> error;
    bool done = false;
    const auto keep = [&](const auto& result) {
        done = true;
        if (!result.ok())
            error = result.error();
    };
    const long before = statusKb("VmRSS");
    auto* timed = static_cast<TimedApplication*>(QCoreApplication::instance());
    timed->longestEventMs = 0;
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    if (c.method == "GET")
        api->assistants(keep);
    else
        api->pullAll(keep);
    bool tooMuch = false;
    (void)QTest::qWaitFor([&] { return done || (tooMuch = statusKb("VmRSS") > giveUpKb); }, 90'000);
    const qint64 ms = timer.elapsed();
    std::printf("%s: %s after %lld ms; RSS %.0f MB before, peak %.0f MB%s; main thread at "
                "most %.1f ms in one event (target < 50 ms)\n",
                c.name,
                tooMuch ? "still reading"
                : !done ? "no answer"
                : error ? qPrintable(error->message)
                        : "taken",
                ms, double(before) / 1024, double(statusKb("VmHWM")) / 1024,
                tooMuch ? " (stopped there)" : "", timed->longestEventMs);
    if (c.key == QByteArrayLiteral("headers")) {
        // Whether the connection ends with the request, or the client reads on unseen.
        qint64 sent = 0;
        int ended = 0;
        (void)QTest::qWaitFor(
            [&] {
                while (sender.canReadLine()) {
                    const QList<QByteArray> fields = sender.readLine().trimmed().split(' ');
                    if (fields.size() == 2) {
                        sent = fields[0].toLongLong();
                        ended = fields[1].toInt();
                    }
                }
                return ended > 0;
            },
            10'000);
        std::printf("  the sender %s after %.1f MB of header lines; RSS now %.0f MB\n",
                    ended > 0 ? "saw the connection closed" : "still writes 10 s later",
                    double(sent) / (1024 * 1024), double(statusKb("VmRSS")) / 1024);
    }
    // Ends a request still under way, and the sender.
    api.reset();
    sender.kill();
    sender.waitForFinished();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    TimedApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--serve") == 0)
        return serve(argv[2]);
    for (const Case& c : cases)
        if (argc == 3 && qstrcmp(argv[1], "--case") == 0 && qstrcmp(argv[2], c.key) == 0)
            return runCase(c);

    std::printf("cap %.0f MB, time-outs as in the program (20 s without progress, 60 s in all); "
                "a client is stopped once it holds 1 GB\n",
                double(Api::maxAnswerBytes) / (1024 * 1024));
    std::fflush(stdout);
    for (const Case& c : cases) {
        QProcess client;
        client.setProcessChannelMode(QProcess::ForwardedChannels);
        client.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--case"), QString::fromLatin1(c.key)});
        client.waitForFinished(120'000);
    }
    return 0;
}
