#include "ApiWait.h"
#include "TestService.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FullDisk.h"
#include "support/HeapInUse.h"

#include <account/Api.h>
#include <account/WireJson.h>
#include <core/ModelJson.h>
#include <core/SaveNotice.h>
#include <core/Time.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

Q_DECLARE_METATYPE(TestService::Reply)

namespace {

const QString kUnreachable = QStringLiteral("Could not reach Larkspan. Check your connection.");

using Cookies = QMap<QString, QString>;

// A loopback port that nobody listens on.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QList<ConnectedAssistant> manyAssistants() {
    QList<ConnectedAssistant> list;
    for (int i = 0; i < 5000; ++i)
        list.append(
            {QStringLiteral("client-%1").arg(i), QStringLiteral("Assistant %1").arg(i), double(i)});
    return list;
}

struct Hostile {
    const char* name;
    QString op;
    TestService::Reply reply;
    // The answer at "/api/app/elsewhere", where `reply` may redirect to.
    TestService::Reply elsewhere = {};
};

// The cap is lowered to 64 KB for these.
QList<Hostile> hostileReplies() {
    const QByteArray cookie = "Set-Cookie: a=planted\r\n";
    const auto head = [&](const QByteArray& status, const QByteArray& more) {
        return "HTTP/1.1 " + status + "\r\n" + cookie + more;
    };
    const QByteArray garbage =
        QByteArrayLiteral("\x1f\x8b\x08\x00 garbage that is not a gzip stream");
    const QByteArray gzip =
        "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(garbage.size()) +
        "\r\n\r\n" + garbage;
    const TestService::Reply broken200{200, {}, {}, head("200 OK", gzip)};
    const TestService::Reply broken401{401, {}, {}, head("401 Unauthorized", gzip)};
    // Compressed, a few hundred bytes on the wire for every megabyte.
    const QByteArray spaces(1024 * 1024, ' ');
    const TestService::Reply endless = TestService::endless(spaces);
    const TestService::Reply elsewhere{307, {{"Location", "/api/app/elsewhere"}}, {}};
    QByteArray manyLines;
    for (int i = 0; i < 150; ++i)
        manyLines += "X-Filler-" + QByteArray::number(i) + ": x\r\n";
    return {
        {"2xx session check that fails to decompress", "currentUser", broken200},
        {"401 session check that fails to decompress", "currentUser", broken401},
        {"2xx pull that fails to decompress", "pull", broken200},
        {"body past the cap",
         "pull",
         {200, {{"Set-Cookie", "a=planted"}}, "{}" + QByteArray(70 * 1024, ' '), {}}},
        {"declared length past the cap",
         "currentUser",
         {200, {}, {}, head("200 OK", "Content-Length: 600000000\r\n\r\n{")}},
        {"gzip answer past the cap once decoded",
         "pull",
         {200,
          {{"Content-Encoding", "gzip"}},
          TestService::compressed("{}" + QByteArray(70 * 1024, ' '), "gzip")}},
        {"gzip answer cut short",
         "currentUser",
         {200, {{"Content-Encoding", "gzip"}}, TestService::compressed("null", "gzip").chopped(9)}},
        {"too many header lines",
         "currentUser",
         {200, {}, {}, head("200 OK", manyLines + "Content-Length: 2\r\n\r\n{}")}},
        {"header lines too long",
         "currentUser",
         {200,
          {},
          {},
          head("200 OK",
               "X-Filler: " + QByteArray(70 * 1024, 'x') + "\r\nContent-Length: 2\r\n\r\n{}")}},
        {"answer in an encoding not asked for",
         "currentUser",
         {200, {{"Content-Encoding", "br"}}, "null"}},
        {"endless answer", "pull", endless},
        {"endless answer to a request without a body", "currentUser", endless},
        {"endless answer after a redirect", "pull", elsewhere, endless},
        {"endless gzip answer", "pull", TestService::endless(spaces, "gzip")},
        {"endless deflate answer", "currentUser", TestService::endless(spaces, "deflate")},
    };
}

} // namespace

class ApiTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TestService> service;
    std::unique_ptr<Api> api;

    QString jarPath() const { return dir->filePath(QStringLiteral("session.json")); }

    std::unique_ptr<Api> makeApi(const QUrl& base) {
        auto client = std::make_unique<Api>(base, jarPath());
        client->setTimeouts(5'000, 10'000);
        return client;
    }

    // Gives the client a session the service knows.
    void signInDirectly() {
        service->addUser(QStringLiteral("Ada"), QStringLiteral("ada@example.com"),
                         QStringLiteral("pw123456"));
        const auto result = awaitResult<AccountUser>([&](auto done) {
            api->signIn(QStringLiteral("ada@example.com"), QStringLiteral("pw123456"), done);
        });
        QVERIFY(result && result->ok());
    }

    // One answer with these Set-Cookie lines, through the generic JSON operation.
    void answerWithCookies(const QList<QByteArray>& setCookies, int status = 200) {
        TestService::Reply reply{status, {}, R"({"ok":true})"};
        for (const QByteArray& line : setCookies)
            reply.headers.append({"Set-Cookie", line});
        service->script(QStringLiteral("sync:push"), reply);
        const auto result = awaitResult<Ok>([&](auto done) { api->pushAll(SyncPush{}, done); });
        QVERIFY(result);
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        service = std::make_unique<TestService>();
        QVERIFY(service->port() != 0);
        api = makeApi(QUrl(service->origin()));
    }
    void cleanup() {
        api.reset();
        service.reset();
        dir.reset();
    }

    void headersAndBodies() {
        QVERIFY(!api->hasSession());
        signInDirectly();
        QVERIFY(api->hasSession());

        const auto signIn = service->requests.last();
        QCOMPARE(signIn.method, QByteArray("POST"));
        QCOMPARE(signIn.header("origin"), service->origin().toUtf8());
        QCOMPARE(signIn.header("x-larkspan-app"), QByteArray("mac"));
        QCOMPARE(signIn.header("accept"), QByteArray("application/json"));
        QCOMPARE(signIn.header("accept-encoding"), QByteArray("gzip, deflate"));
        QCOMPARE(signIn.header("content-type"), QByteArray("application/json"));
        QVERIFY(!signIn.hasHeader("cookie"));
        QCOMPARE(signIn.json(),
                 (QJsonObject{{"email", "ada@example.com"}, {"password", "pw123456"}}));

        auto list =
            awaitResult<QList<ConnectedAssistant>>([&](auto done) { api->assistants(done); });
        QVERIFY(list && list->ok());
        const auto get = service->requests.last();
        QCOMPARE(get.method, QByteArray("GET"));
        QVERIFY(get.header("cookie").startsWith(TestService::cookieName + "="));
        QVERIFY(!get.hasHeader("content-type"));
        QVERIFY(get.body.isEmpty());

        service->users.begin()->data.assistants = {{"c-1", "Claude", 5}, {"ab9", "Other", 6}};
        list = awaitResult<QList<ConnectedAssistant>>(
            [&](auto done) { api->disconnectAssistant(QStringLiteral("c-1"), done); });
        QVERIFY(list && list->ok());
        QCOMPARE(list->value(), (QList<ConnectedAssistant>{{"ab9", "Other", 6}}));
        const auto del = service->requests.last();
        QCOMPARE(del.method, QByteArray("DELETE"));
        QCOMPARE(del.path, QStringLiteral("/api/app/assistants"));
        QCOMPARE(del.query.queryItemValue("clientId", QUrl::FullyDecoded), QStringLiteral("c-1"));
        QVERIFY(!del.hasHeader("content-type"));

        const auto pull = awaitResult<SyncPull>([&](auto done) { api->pullAll(done); });
        QVERIFY(pull && pull->ok());
        QCOMPARE(service->requests.last().json(), (QJsonObject{{"op", "pull"}}));
        QVERIFY(pull->value().hasAssistant);

        const auto ai =
            awaitResult<AiChanges>([&](auto done) { api->pullAiChanges(12, 34, done); });
        QVERIFY(ai && ai->ok());
        QCOMPARE(service->requests.last().json(),
                 (QJsonObject{{"op", "pullAi"}, {"since", 12}, {"notesSince", 34}}));

        // A payload that cannot be written goes out as an empty object.
        SyncPush bad;
        bad.aiSeenAt = std::numeric_limits<double>::infinity();
        const auto push = awaitResult<Ok>([&](auto done) { api->pushAll(bad, done); });
        QVERIFY(push);
        QCOMPARE(service->requests.last().body, QByteArray("{}"));

        bool signedOut = false;
        api->signOut([&] { signedOut = true; });
        QTRY_VERIFY(signedOut);
        const auto out = service->requests.last();
        QCOMPARE(out.path, QStringLiteral("/api/auth/sign-out"));
        QCOMPARE(out.body, QByteArray("{}"));
        QCOMPARE(out.header("content-type"), QByteArray("application/json"));
        QVERIFY(out.hasHeader("cookie"));
        QVERIFY(!api->hasSession());
    }

    void errors_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("errorStatus");
        const QString wrong = QStringLiteral("Something went wrong.");
        const QString unexpected = QStringLiteral("Unexpected answer from Larkspan.");
        QTest::newRow("message from the answer")
            << "pull" << 500 << QByteArray(R"({"message":"Down for repairs"})") << false
            << "Down for repairs" << 500;
        QTest::newRow("message a number")
            << "pull" << 500 << QByteArray(R"({"message":5})") << false << wrong << 500;
        QTest::newRow("body not JSON")
            << "pull" << 502 << QByteArray("<html>") << false << wrong << 502;
        QTest::newRow("empty message kept")
            << "pull" << 500 << QByteArray(R"({"message":""})") << false << "" << 500;
        QTest::newRow("array body")
            << "assistants" << 403 << QByteArray(R"(["message"])") << false << wrong << 403;
        QTest::newRow("unreadable 2xx")
            << "pull" << 200 << QByteArray("{}") << false << unexpected << 200;
        QTest::newRow("push ok false is success")
            << "push" << 200 << QByteArray(R"({"ok":false})") << true << "" << 0;
        QTest::newRow("push empty 200")
            << "push" << 200 << QByteArray() << false << unexpected << 200;
        QTest::newRow("ai missing hasAssistant")
            << "pullAi" << 200 << QByteArray(R"({"tasks":[],"settingsUpdatedAt":0})") << false
            << unexpected << 200;
        QTest::newRow("sign-in 200 without user")
            << "signIn" << 200 << QByteArray("{}") << false << "Invalid email or password." << 200;
        QTest::newRow("sign-in refused with message")
            << "signIn" << 401 << QByteArray(R"({"message":"Nope"})") << false << "Nope" << 401;
        QTest::newRow("sign-up failed")
            << "signUp" << 500 << QByteArray() << false << "Could not create the account." << 500;
        QTest::newRow("session check failed")
            << "currentUser" << 503 << QByteArray(R"({"message":"ignored"})") << false
            << "Could not check your account." << 503;
        QTest::newRow("session 401 is no user")
            << "currentUser" << 401 << QByteArray() << true << "" << 0;
        QTest::newRow("session null is no user")
            << "currentUser" << 200 << QByteArray("null") << true << "" << 0;
        QTest::newRow("session unreadable is no user")
            << "currentUser" << 200 << QByteArray(R"({"user":{"id":1}})") << true << "" << 0;
    }
    void errors() {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QFETCH(int, errorStatus);

        // A cookie, so that the session check sends its request.
        answerWithCookies({"s=1"});
        const TestService::Reply reply{status, {}, body};
        std::optional<std::pair<bool, ApiError>> outcome;
        auto keep = [&](const auto& r) { outcome = {r.ok(), r.ok() ? ApiError{} : r.error()}; };
        if (op == "pull") {
            service->script("sync:pull", reply);
            api->pullAll(keep);
        } else if (op == "pullAi") {
            service->script("sync:pullAi", reply);
            api->pullAiChanges(0, 0, keep);
        } else if (op == "push") {
            service->script("sync:push", reply);
            api->pushAll(SyncPush{}, keep);
        } else if (op == "assistants") {
            service->script("/api/app/assistants", reply);
            api->assistants(keep);
        } else if (op == "signIn") {
            service->script("/api/auth/sign-in/email", reply);
            api->signIn("a@b.c", "password", keep);
        } else if (op == "signUp") {
            service->script("/api/auth/sign-up/email", reply);
            api->signUp("A", "a@b.c", "password", keep);
        } else if (op == "currentUser") {
            service->script("/api/auth/get-session", reply);
            api->currentUser([&](const ApiResult<std::optional<AccountUser>>& r) {
                keep(r);
                if (r.ok())
                    QVERIFY(!r.value());
            });
        }
        QTRY_VERIFY(outcome);
        QCOMPARE(outcome->first, ok);
        QCOMPARE(outcome->second.message, message);
        QCOMPARE(outcome->second.status, errorStatus);
        // A session check never touches the jar.
        QCOMPARE(api->cookies(), (Cookies{{"s", "1"}}));
    }

    void transferFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("refused connection") << "refused";
        QTest::newRow("idle time-out") << "idle";
        QTest::newRow("request time-out") << "total";
        QTest::newRow("refused cross-origin redirect") << "redirect";
        QTest::newRow("built-in address") << "builtin";
    }
    void transferFailures() {
        QFETCH(QString, kind);
        TestService other;
        if (kind == "refused") {
            api = makeApi(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
        } else if (kind == "idle") {
            api->setTimeouts(150, 10'000);
            service->hold("sync:pull");
        } else if (kind == "total") {
            api->setTimeouts(10'000, 150);
            service->hold("sync:pull");
        } else if (kind == "redirect") {
            service->script("sync:pull",
                            {302, {{"Location", other.origin().toUtf8() + "/api/app/sync"}}, {}});
        } else {
            api = makeApi(QUrl(Api::builtInBase));
            api->setTimeouts(1'000, 2'000);
        }
        const auto result = awaitResult<SyncPull>([&](auto done) { api->pullAll(done); });
        QVERIFY(result);
        QVERIFY(!result->ok());
        QCOMPARE(result->error().message, kUnreachable);
        QCOMPARE(result->error().status, 0);
        QVERIFY(other.requests.isEmpty());
        service->release();
    }

    // Answers no service sends: each is a failed transfer, and nothing of it is taken (not
    // even its cookies, nor "no session" from a session check).
    void hostileAnswers_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<TestService::Reply>("reply");
        QTest::addColumn<TestService::Reply>("elsewhere");
        for (const Hostile& h : hostileReplies())
            QTest::newRow(h.name) << h.op << h.reply << h.elsewhere;
    }
    void hostileAnswers() {
        QFETCH(QString, op);
        QFETCH(TestService::Reply, reply);
        QFETCH(TestService::Reply, elsewhere);
        const qint64 cap = Api::maxAnswerBytes;
        Api::maxAnswerBytes = 64 * 1024;
        const auto restore = qScopeGuard([cap] { Api::maxAnswerBytes = cap; });
        answerWithCookies({"a=1"});
        // Only the cap may end an endless answer here: the time-outs lie far beyond the wait.
        api->setTimeouts(600'000, 600'000);
        service->script(QStringLiteral("/api/app/elsewhere"), elsewhere);
        std::optional<std::pair<bool, ApiError>> outcome;
        qint64 sent = 0;
        auto keep = [&](const auto& r) {
            outcome = {r.ok(), r.ok() ? ApiError{} : r.error()};
            sent = service->endlessSent();
        };
        service->script(op == "pull" ? "sync:pull" : "/api/auth/get-session", reply);
        {
            // The service writes from a thread of its own, as fast as the client takes.
            const ServiceThread fast(*service);
            if (op == "pull")
                api->pullAll(keep);
            else
                api->currentUser(keep);
            QTRY_VERIFY_WITH_TIMEOUT(outcome, 60'000);
        }
        // The client read no further ahead than its buffers hold (a few MB, the network's
        // included), far short of what the program's own cap would let through.
        QVERIFY2(sent < cap, qPrintable(QString::number(sent)));
        QVERIFY(!outcome->first);
        QCOMPARE(outcome->second, (ApiError{kUnreachable, 0}));
        QCOMPARE(api->cookies(), (Cookies{{"a", "1"}}));
        QCOMPARE(readJson(jarPath()).value("cookies").toObject(), (QJsonObject{{"a", "1"}}));
    }

    // A compressed answer that arrives a few bytes at a time is held in memory as what it
    // decodes to, not as a reservation for every piece it came in.
    void trickledAnswerHoldsOnlyWhatArrived_data() {
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("gzip") << QByteArray("gzip");
        QTest::newRow("deflate") << QByteArray("deflate");
    }
    void trickledAnswerHoldsOnlyWhatArrived() {
        QFETCH(QByteArray, encoding);
        answerWithCookies({"a=1"});
        // JSON white space in no pattern: compressed to about a quarter, so that nearly every
        // piece on the wire decodes to a few bytes.
        QRandomGenerator random(28);
        QByteArray body = "null";
        while (body.size() < 32 * 1024)
            body.append(" \t\r\n"[random.bounded(4)]);
        TestService::Reply reply{
            200, {{"Content-Encoding", encoding}}, TestService::compressed(body, encoding)};
        reply.trickle = 8;
        service->script("/api/auth/get-session", reply);
        const qint64 before = heapInUse();
        std::optional<qint64> held;
        bool ok = false;
        {
            // The service writes from a thread of its own, a segment every millisecond.
            const ServiceThread sender(*service);
            api->currentUser([&](const auto& r) {
                // The answer is still held here, as it was taken.
                held = heapInUse() - before;
                ok = r.ok() && !r.value();
            });
            QTRY_VERIFY_WITH_TIMEOUT(held, 120'000);
        }
        QVERIFY(ok);
        QVERIFY2(*held < 4 * 1024 * 1024, qPrintable(QString::number(*held)));
    }

    // An answer that arrives a byte per segment while the window's thread is busy: every
    // piece the network thread hands over carries bookkeeping many times its size until it is
    // taken, so what it reads ahead must be bounded in pieces, not only in bytes.
    void answerInOneByteSegmentsStaysSmall() {
        answerWithCookies({"a=1"});
        api->setTimeouts(600'000, 600'000);
        TestService::Reply reply{200, {}, "null" + QByteArray(512 * 1024, ' ')};
        reply.trickle = 1;
        reply.trickleGapMs = 0;
        service->script("/api/auth/get-session", reply);
        const qint64 before = heapInUse();
        std::optional<qint64> held;
        bool ok = false;
        bool done = false;
        {
            const ServiceThread sender(*service);
            api->currentUser([&](const auto& r) {
                ok = r.ok() && !r.value();
                done = true;
            });
            // The window's thread takes nothing until the service has sent the whole answer.
            const QDeadlineTimer deadline(240'000);
            while (service->tricklesSent() == 0 && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            held = heapInUse() - before;
            QTRY_VERIFY_WITH_TIMEOUT(done, 240'000);
        }
        QVERIFY(ok);
        // The answer itself is half a megabyte; read ahead a byte at a time without a bound in
        // pieces, it holds over a hundred times that.
        QVERIFY2(*held < 32 * 1024 * 1024, qPrintable(QString::number(*held)));
    }

    // A service that sends header lines without end: a time-out ends the transfer and its
    // connection, however busy reading them keeps the network thread.
    void endlessHeadersAreCutOff_data() {
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("totalMs");
        QTest::newRow("request time-out") << 600'000 << 300;
        QTest::newRow("idle time-out") << 300 << 600'000;
    }
    void endlessHeadersAreCutOff() {
        QFETCH(int, idleMs);
        QFETCH(int, totalMs);
        answerWithCookies({"a=1"});
        api->setTimeouts(idleMs, totalMs);
        TestService::Reply flood{200, {}, {}};
        flood.endlessHeaders = true;
        service->script("sync:pull", flood);
        const qint64 before = heapInUse();
        std::optional<ApiError> error;
        {
            const ServiceThread sender(*service);
            api->pullAll([&](const auto& r) { error = r.ok() ? ApiError{} : r.error(); });
            QTRY_VERIFY_WITH_TIMEOUT(error, 60'000);
            QTRY_COMPARE_WITH_TIMEOUT(service->endlessEnded(), 1, 60'000);
        }
        QCOMPARE(*error, (ApiError{kUnreachable, 0}));
        const qint64 held = heapInUse() - before;
        QVERIFY2(held < 16 * 1024 * 1024, qPrintable(QString::number(held)));
        // The client works on afterwards.
        const auto result =
            awaitResult<std::optional<AccountUser>>([&](auto done) { api->currentUser(done); });
        QVERIFY(result);
        if (!result->ok())
            QFAIL(qPrintable(result->error().message));
    }

    void compressedAnswers_data() {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QJsonArray array;
        for (const ConnectedAssistant& assistant : manyAssistants())
            array.append(WireJson::encode(assistant));
        // Larger than a piece, so that decoding it takes several turns.
        const QByteArray list = QJsonDocument(array).toJson(QJsonDocument::Compact);
        QVERIFY(list.size() > 256 * 1024);
        QTest::newRow("gzip") << QByteArray("gzip") << 200 << TestService::compressed(list, "gzip")
                              << true << "";
        QTest::newRow("deflate") << QByteArray("deflate") << 200
                                 << TestService::compressed(list, "deflate") << true << "";
        QTest::newRow("x-gzip") << QByteArray("x-gzip") << 200
                                << TestService::compressed(list, "gzip") << true << "";
        QTest::newRow("gzip in two members") << QByteArray("gzip") << 200
                                             << TestService::compressed(list.left(10), "gzip") +
                                                    TestService::compressed(list.mid(10), "gzip")
                                             << true << "";
        QTest::newRow("identity") << QByteArray("identity") << 200 << list << true << "";
        QTest::newRow("error message")
            << QByteArray("gzip") << 500 << TestService::compressed(R"({"message":"Down"})", "gzip")
            << false << "Down";
        QTest::newRow("garbage after the stream")
            << QByteArray("gzip") << 200 << TestService::compressed(list, "gzip") + "garbage"
            << false << kUnreachable;
    }
    void compressedAnswers() {
        QFETCH(QByteArray, encoding);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        service->script("/api/app/assistants", {status, {{"Content-Encoding", encoding}}, body});
        const auto result =
            awaitResult<QList<ConnectedAssistant>>([&](auto done) { api->assistants(done); });
        QVERIFY(result);
        QCOMPARE(result->ok(), ok);
        if (ok)
            QCOMPARE(result->value(), manyAssistants());
        else
            QCOMPARE(result->error().message, message);
    }

    // An answer of exactly the cap is taken, one byte more is not, counted once decoded.
    void answerAtTheCap_data() {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("extra");
        QTest::newRow("at the cap") << QByteArray() << 0;
        QTest::newRow("a byte past the cap") << QByteArray() << 1;
        QTest::newRow("gzip at the cap") << QByteArray("gzip") << 0;
        QTest::newRow("gzip a byte past the cap") << QByteArray("gzip") << 1;
    }
    void answerAtTheCap() {
        QFETCH(QByteArray, encoding);
        QFETCH(int, extra);
        const qint64 cap = Api::maxAnswerBytes;
        Api::maxAnswerBytes = 64 * 1024;
        const auto restore = qScopeGuard([cap] { Api::maxAnswerBytes = cap; });
        answerWithCookies({"a=1"});
        QByteArray body = "null";
        body.append(Api::maxAnswerBytes + extra - body.size(), ' ');
        TestService::Reply reply{200, {}, body};
        if (!encoding.isEmpty())
            reply = {
                200, {{"Content-Encoding", encoding}}, TestService::compressed(body, encoding)};
        service->script("/api/auth/get-session", reply);
        const auto result =
            awaitResult<std::optional<AccountUser>>([&](auto done) { api->currentUser(done); });
        QVERIFY(result);
        QCOMPARE(result->ok(), extra == 0);
        if (!result->ok())
            QCOMPARE(result->error(), (ApiError{kUnreachable, 0}));
    }

    // A large answer is taken a piece at a time, read away from the main thread and still
    // arrives whole.
    void largeAnswerReadElsewhere() {
        const qint64 away = Api::decodeAwayBytes;
        Api::decodeAwayBytes = 1024;
        signInDirectly();
        TestService::User& user = *service->users.begin();
        for (int i = 0; i < 5000; ++i)
            user.data.notes.append(Note{QStringLiteral("n%1").arg(i), double(i), double(i),
                                        QStringLiteral("text %1").arg(i)});
        const auto result = awaitResult<SyncPull>([&](auto done) { api->pullAll(done); });
        Api::decodeAwayBytes = away;
        QVERIFY(result && result->ok() && !result->stale());
        QCOMPARE(result->value().notes, user.data.notes);
    }

    void badAddress() {
        api = makeApi(QUrl());
        const auto result = awaitResult<SyncPull>([&](auto done) { api->pullAll(done); });
        QVERIFY(result && !result->ok());
        QCOMPARE(result->error(), (ApiError{QStringLiteral("Bad address."), 0}));
    }

    void cookies_data() {
        QTest::addColumn<QList<QByteArray>>("setCookies");
        QTest::addColumn<int>("status");
        QTest::addColumn<Cookies>("jar");
        QTest::newRow("set") << QList<QByteArray>{"b=2; Path=/; HttpOnly"} << 200
                             << Cookies{{"a", "1"}, {"b", "2"}};
        QTest::newRow("replace") << QList<QByteArray>{"a=3"} << 200 << Cookies{{"a", "3"}};
        QTest::newRow("two lines") << QList<QByteArray>{"b=2", "c=3"} << 200
                                   << Cookies{{"a", "1"}, {"b", "2"}, {"c", "3"}};
        QTest::newRow("same name twice")
            << QList<QByteArray>{"a=4", "a=5"} << 200 << Cookies{{"a", "5"}};
        QTest::newRow("max-age 0") << QList<QByteArray>{"a=x; Max-Age=0"} << 200 << Cookies{};
        QTest::newRow("expired") << QList<QByteArray>{"a=x; Expires=Wed, 21 Oct 2015 07:28:00 GMT"}
                                 << 200 << Cookies{};
        QTest::newRow("empty value") << QList<QByteArray>{"a="} << 200 << Cookies{};
        QTest::newRow("on a 401") << QList<QByteArray>{"b=2"} << 401
                                  << Cookies{{"a", "1"}, {"b", "2"}};
        QTest::newRow("on a 500, expiring")
            << QList<QByteArray>{"a=; Max-Age=0"} << 500 << Cookies{};
        QTest::newRow("another domain")
            << QList<QByteArray>{"b=2; Domain=example.com"} << 200 << Cookies{{"a", "1"}};
    }
    void cookies() {
        QFETCH(QList<QByteArray>, setCookies);
        QFETCH(int, status);
        QFETCH(Cookies, jar);
        answerWithCookies({"a=1"});
        QCOMPARE(api->cookies(), (Cookies{{"a", "1"}}));
        answerWithCookies(setCookies, status);
        QCOMPARE(api->cookies(), jar);

        // Saved at once, private to its owner, and read back by the next client.
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(jarPath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
        QCOMPARE(makeApi(QUrl(service->origin()))->cookies(), jar);
    }

    void answerWithoutCookiesLeavesTheFile() {
        answerWithCookies({"a=1"});
        QVERIFY(QFile::remove(jarPath()));
        answerWithCookies({});
        QVERIFY(!QFile::exists(jarPath()));
        QCOMPARE(api->cookies(), (Cookies{{"a", "1"}}));
    }

    void cookieHeader() {
        const auto none =
            awaitResult<QList<ConnectedAssistant>>([&](auto done) { api->assistants(done); });
        QVERIFY(none);
        QVERIFY(!service->requests.last().hasHeader("cookie"));
        answerWithCookies({"a=1", "b=2"});
        awaitResult<QList<ConnectedAssistant>>([&](auto done) { api->assistants(done); });
        const QByteArray header = service->requests.last().header("cookie");
        QVERIFY2(header == "a=1; b=2" || header == "b=2; a=1", header.constData());
    }

    void sessionCheckWithEmptyJarSendsNothing() {
        const auto result =
            awaitResult<std::optional<AccountUser>>([&](auto done) { api->currentUser(done); });
        QVERIFY(result && result->ok() && !result->value());
        QVERIFY(service->requests.isEmpty());
    }

    void sameOriginRedirectIsFollowed() {
        answerWithCookies({"a=1"});
        service->script("/api/app/assistants",
                        {302, {{"Location", "/api/app/assistants-moved"}}, {}});
        service->script("/api/app/assistants-moved", {200, {}, "[]"});
        const auto result =
            awaitResult<QList<ConnectedAssistant>>([&](auto done) { api->assistants(done); });
        QVERIFY(result && result->ok());
        const auto moved = service->requestsTo("/api/app/assistants-moved");
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first().header("cookie"), QByteArray("a=1"));
    }

    void crossOriginRedirectLeaksNothing() {
        TestService other;
        answerWithCookies({"a=1"});
        for (const int code : {301, 302, 307, 308}) {
            service->script("/api/app/assistants",
                            {code, {{"Location", other.origin().toUtf8() + "/steal"}}, {}});
            const auto result =
                awaitResult<QList<ConnectedAssistant>>([&](auto done) { api->assistants(done); });
            QVERIFY(result && !result->ok());
            QCOMPARE(result->error().message, kUnreachable);
        }
        // Not even a cookie-less request reached the other origin.
        QVERIFY(other.requests.isEmpty());
        QCOMPARE(api->cookies(), (Cookies{{"a", "1"}}));
    }

    void lateAnswerCannotUndoSignOut() {
        signInDirectly();
        // A pull sent before the sign-out comes back afterwards with a fresh session cookie.
        service->hold("sync:pull");
        service->script("sync:pull",
                        {200, {{"Set-Cookie", TestService::cookieName + "=revived"}}, "{}"});
        std::optional<ApiResult<SyncPull>> pull;
        api->pullAll([&](const ApiResult<SyncPull>& r) { pull = r; });
        QTRY_COMPARE(service->heldCount(), 1);
        bool signedOut = false;
        api->signOut([&] { signedOut = true; });
        QTRY_VERIFY(signedOut);
        service->release();
        QTRY_VERIFY(pull);
        QVERIFY(pull->stale());
        QVERIFY(!api->hasSession());
        QCOMPARE(readJson(jarPath()).value("cookies").toObject(), QJsonObject());
    }

    void signOutWithoutNetworkEmptiesTheJar() {
        answerWithCookies({"a=1"});
        service.reset();
        bool signedOut = false;
        api->signOut([&] { signedOut = true; });
        QTRY_VERIFY(signedOut);
        QVERIFY(!api->hasSession());
        QCOMPARE(readJson(jarPath()).value("cookies").toObject(), QJsonObject());
    }

    void jarBelongsToItsOrigin() {
        answerWithCookies({"a=1"});
        TestService other;
        auto elsewhere = makeApi(QUrl(other.origin()));
        QVERIFY(!elsewhere->hasSession());
        awaitResult<QList<ConnectedAssistant>>([&](auto done) { elsewhere->assistants(done); });
        QCOMPARE(other.requests.size(), 1);
        QVERIFY(!other.requests.first().hasHeader("cookie"));
        // Back at the first origin the session is still there.
        QCOMPARE(makeApi(QUrl(service->origin()))->cookies(), (Cookies{{"a", "1"}}));
    }

    void unreadableJarStartsEmpty() {
        QFile file(jarPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"origin":")" + service->origin().toUtf8() + R"(","cookies":{"a":1}})");
        file.close();
        QVERIFY(!makeApi(QUrl(service->origin()))->hasSession());
    }

    void jarLinkIsNeverFollowed() {
        ManualClock clock(1234);
        api.reset();
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("passwd"));
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("root:x:0:0:root:/root:/bin/bash\n");
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(victim).constData(), 0644), 0);
        QVERIFY(QFile::link(victim, jarPath()));

        // A start without a session empties the jar and saves it.
        api = makeApi(QUrl(service->origin()));
        QVERIFY(!api->hasSession());
        api->clearSession();
        answerWithCookies({"a=1"});

        QFile check(victim);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("root:x:0:0:root:/root:/bin/bash\n"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(victim).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0644u);
        QVERIFY(!QFileInfo(jarPath()).isSymLink());
        QCOMPARE(QFileInfo(jarPath() + QStringLiteral(".unreadable-1234")).symLinkTarget(), victim);
        QCOMPARE(makeApi(QUrl(service->origin()))->cookies(), (Cookies{{"a", "1"}}));
    }

    void staleTemporaryFileIsRemovedAtStart() {
        answerWithCookies({"a=1"});
        const QString stale = jarPath() + QStringLiteral(".tmp-0aB1cD");
        QVERIFY(QFile::copy(jarPath(), stale));
        QCOMPARE(makeApi(QUrl(service->origin()))->cookies(), (Cookies{{"a", "1"}}));
        QVERIFY(!QFile::exists(stale));
    }

    void fullDiskKeepsTheSession() {
        const QUrl base(QStringLiteral("https://sync.example.org"));
        const QByteArray jar = R"({"origin":"https://sync.example.org","cookies":{"s":"secret"}})";
        const QString verdict = FullDisk::run(
            dir->path(),
            [&] {
                QFile file(jarPath());
                if (file.open(QIODevice::WriteOnly))
                    file.write(jar);
            },
            [&]() -> QString {
                FakeNotifier notifier;
                Api client(base, jarPath());
                client.setNotifier(&notifier);
                if (!client.hasSession())
                    return QStringLiteral("the planted session did not load");
                client.clearSession();
                client.clearSession();
                QFile file(jarPath());
                if (!file.open(QIODevice::ReadOnly) || file.readAll() != jar)
                    return QStringLiteral("session.json changed");
                for (const QString& name : QDir(dir->path()).entryList(QDir::Files | QDir::Hidden))
                    if (name != QLatin1String("session.json") && name != QLatin1String("filler"))
                        return QStringLiteral("left behind: ") + name;
                if (notifier.titles.size() != 1 ||
                    !notifier.titles.first().startsWith(SaveNotice::text(QString())))
                    return QStringLiteral("notices: ") + notifier.titles.join(QLatin1Char('|'));
                return {};
            });
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    }

    // An address that may not be used is refused, and the user told; one without a scheme
    // only leaves the built-in address in force.
    void baseAddress_data() {
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("refused");
        const QString builtIn = QUrl(Api::builtInBase).adjusted(QUrl::RemovePath).toString();
        QTest::newRow("https with a path") << "https://sync.example.org/app/"
                                           << "https://sync.example.org" << false;
        QTest::newRow("https with a port") << "https://sync.example.org:8443"
                                           << "https://sync.example.org:8443" << false;
        QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:3000"
                                           << "http://127.0.0.1:3000" << false;
        QTest::newRow("http on localhost") << "http://localhost:3000"
                                           << "http://localhost:3000" << false;
        QTest::newRow("http on ::1") << "http://[::1]:3000"
                                     << "http://[::1]:3000" << false;
        QTest::newRow("http elsewhere") << "http://sync.example.org" << builtIn << true;
        QTest::newRow("http on a look-alike") << "http://127.0.0.1.example.org" << builtIn << true;
        QTest::newRow("no scheme") << "sync.example.org" << builtIn << false;
        QTest::newRow("other scheme") << "ftp://sync.example.org" << builtIn << true;
        QTest::newRow("http with a password")
            << "http://ada:secret@sync.example.org" << builtIn << true;
        QTest::newRow("empty") << "" << builtIn << false;
    }
    void baseAddress() {
        QFETCH(QString, apiBase);
        QFETCH(QString, origin);
        QFETCH(bool, refused);
        QVERIFY(Api::builtInBase.startsWith(QLatin1String("https://")));
        QCOMPARE(Api(Api::resolveBase(apiBase), QString()).origin(), origin);
        const std::optional<QString> refusal = Api::refusedBase(apiBase);
        QCOMPARE(refusal.has_value(), refused);
        if (refused)
            QCOMPARE(*refusal,
                     QStringLiteral("The service address \"%1\" (the apiBase setting) is refused: "
                                    "it must be https, or plain http only on this computer. "
                                    "Nothing was sent.")
                         .arg(QString(apiBase).remove(QStringLiteral("ada:secret@"))));
    }

    // A client whose address was refused sends nothing at all and answers with the reason.
    void refusedAddressSendsNothing() {
        const QString why = *Api::refusedBase(QStringLiteral("http://sync.example.org"));
        api->refuse(why);
        const auto result = awaitResult<AccountUser>([&](auto done) {
            api->signIn(QStringLiteral("ada@example.com"), QStringLiteral("pw123456"), done);
        });
        QVERIFY(result);
        QCOMPARE(result->error(), (ApiError{why, 0}));
        const auto pulled = awaitResult<SyncPull>([&](auto done) { api->pullAll(done); });
        QVERIFY(pulled);
        QCOMPARE(pulled->error(), (ApiError{why, 0}));
        QVERIFY(service->requests.isEmpty());
    }

    // A service whose certificate is not trusted: the user hears what was wrong with it, not
    // that the connection failed.
    void untrustedCertificateIsNamed() {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("needs openssl");
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        QTemporaryDir keys;
        QProcess openssl;
        openssl.setWorkingDirectory(keys.path());
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                       QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
        QVERIFY(openssl.waitForFinished(30'000));
        QCOMPARE(openssl.exitCode(), 0);
        QFile certFile(keys.filePath(QStringLiteral("cert.pem")));
        QFile keyFile(keys.filePath(QStringLiteral("key.pem")));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        QSslServer server;
        server.setSslConfiguration(tls);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));

        api = makeApi(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort())));
        const auto result = awaitResult<SyncPull>([&](auto done) { api->pullAll(done); });
        QVERIFY(result);
        QVERIFY(!result->ok());
        QCOMPARE(result->error().status, 0);
        const QString told = result->error().message;
        QVERIFY2(told.startsWith(QStringLiteral("Could not reach Larkspan securely: the "
                                                "certificate of 127.0.0.1 was refused (")) &&
                     told.contains(QLatin1String("self-signed")),
                 qPrintable(told));
    }

    void pathOfTheBaseIsIgnored() {
        api = makeApi(QUrl(service->origin() + QStringLiteral("/some/prefix/?x=1")));
        QCOMPARE(api->origin(), service->origin());
        awaitResult<QList<ConnectedAssistant>>([&](auto done) { api->assistants(done); });
        QCOMPARE(service->requests.last().path, QStringLiteral("/api/app/assistants"));
        QVERIFY(service->requests.last().query.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ApiTest)
#include "tst_api.moc"
