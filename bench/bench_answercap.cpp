// Endless answers from a sender on this machine at full speed, against the real client: how
// long until the client gives up, the most memory its process held meanwhile, and the longest
// the main thread spent on one event (decoding included). Each case
// runs in a fresh process ("--case"), as memory once taken is not given back; the sender is the
// tests' local service in a process of its own ("--serve"), so it writes as fast as the client
// takes and its memory is not counted.
#include "../tests/account/TestService.h"
#include "TimedApplication.h"

#include <Api.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
};

// The sender: answers the case's requests without end and prints its port.
int serve(const QByteArray& key) {
    TestService service;
    const QByteArray spaces(1024 * 1024, ' ');
    for (int i = 0; i < 100; ++i) {
        if (key == "post")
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
