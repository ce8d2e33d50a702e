/*
 * Runs an HTTP server on the loopback interface that plays the account and sync service from
 * memory. handleRequest() records a request, takes a scripted reply for its route or lets answer()
 * build one from the users, sessions and sync data, then parks the reply until release() or passes
 * it to write(). Sessions are tokens mapped to emails, handed out as cookies and looked up again
 * when a request comes in. write() can also send raw bytes, endless streams and slow trickles, and
 * ServiceThread lets the whole service run in a thread of its own.
 */
#include "TestService.h"

#include <account/WireJson.h>
#include <core/ModelJson.h>
#include <core/Time.h>

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>

#include <zlib.h>

const QByteArray TestService::cookieName = QByteArrayLiteral("larkspan.session_token");

namespace {

// These names are what answer() compares and what release(method) matches held requests by.
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    default:
        return "OTHER";
    }
}

TestService::Reply jsonReply(int status, const QJsonObject& body) {
    return {status, {}, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

TestService::Reply jsonReply(int status, const QJsonArray& body) {
    return {status, {}, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

TestService::Reply messageReply(int status, const QString& message) {
    return jsonReply(status, QJsonObject{{QStringLiteral("message"), message}});
}

QJsonArray assistantList(const QList<ConnectedAssistant>& assistants) {
    QJsonArray array;
    for (const auto& a : assistants)
        array.append(WireJson::encode(a));
    return array;
}

// What `stream` makes of `input` with this flush: up to a full flush, blocks that refer to
// nothing before them, so that they can follow each other any number of times.
QByteArray deflated(z_stream& stream, const QByteArray& input, int flush) {
    // deflate() is called once with no loop to grow the buffer, so everything must fit:
    // deflateBound() covers a finished stream, and the 64 extra bytes leave room for a flush
    // marker.
    QByteArray out(int(deflateBound(&stream, uLong(input.size())) + 64), Qt::Uninitialized);
    // zlib declares its input pointer without const but only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, flush);
    // avail_out is the space left over: of 164 bytes with 120 unused, 44 are kept.
    out.truncate(out.size() - int(stream.avail_out));
    return out;
}

struct Deflater {
    z_stream stream{};
    // Window bits 31 write a gzip header, 15 a zlib one (what "deflate" means on the web).
    explicit Deflater(const QByteArray& encoding) {
        // Only the exact name "deflate" picks the zlib form; any other encoding gets gzip.
        deflateInit2(&stream, 9, Z_DEFLATED, encoding == "deflate" ? 15 : 31, 8,
                     Z_DEFAULT_STRATEGY);
    }
    ~Deflater() { deflateEnd(&stream); }
};

} // namespace

QByteArray TestService::compressed(const QByteArray& data, const QByteArray& encoding) {
    Deflater deflater(encoding);
    return deflated(deflater.stream, data, Z_FINISH);
}

// Compresses the same piece twice through one stream. The first result starts with the stream
// header and is sent once as the lead; the second holds blocks alone and is what write() repeats.
// Without an encoding the plain piece is repeated and there is no lead.
TestService::Reply TestService::endless(const QByteArray& piece, const QByteArray& encoding) {
    Reply reply{200, {}, piece};
    reply.endless = true;
    if (encoding.isEmpty())
        return reply;
    Deflater deflater(encoding);
    reply.lead = deflated(deflater.stream, piece, Z_FULL_FLUSH);
    reply.body = deflated(deflater.stream, piece, Z_FULL_FLUSH);
    reply.headers.append({"Content-Encoding", encoding});
    return reply;
}

// Must run in the thread the service lives in, because Qt lets an object be moved only from its
// own thread. Its handlers then run in m_thread's event loop.
ServiceThread::ServiceThread(TestService& service) : m_service(service) {
    m_service.moveToThread(&m_thread);
    m_thread.start();
}

// The move back has to happen in the service's own thread, so it is queued there and waited for.
// The loop may quit only afterwards, or nothing would run the queued call. Destroying this from
// m_thread itself would deadlock on the blocking call.
ServiceThread::~ServiceThread() {
    QThread* home = QThread::currentThread();
    QMetaObject::invokeMethod(
        &m_service, [this, home] { m_service.moveToThread(home); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool TestService::Request::hasHeader(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first match wins, ignoring case. An absent header reads as empty, so hasHeader() is needed
// to tell it from one sent with no value.
QByteArray TestService::Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QJsonObject TestService::Request::json() const {
    // A body that is not a JSON object becomes an empty object, so the fields read from it take
    // their defaults.
    return QJsonDocument::fromJson(body).object();
}

TestService::TestService(QObject* parent) : QAbstractHttpServer(parent) {
    // Port 0 lets the system pick a free port, so services in tests running side by side do not
    // collide; origin() needs the number it chose.
    m_port = listen(QHostAddress::LocalHost, 0);
}

QString TestService::origin() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QList<TestService::Request> TestService::requestsTo(const QString& route) const {
    QList<Request> out;
    for (const auto& r : requests)
        if (r.route == route)
            out.append(r);
    return out;
}

// An email already present keeps its entry and sync data but gets a new id, name and password. The
// reference points into users, so changes made through it show in later replies.
TestService::User& TestService::addUser(const QString& name, const QString& email,
                                        const QString& password) {
    User& user = users[email];
    user.id = QStringLiteral("user-%1").arg(m_nextId++);
    user.name = name;
    user.email = email;
    user.password = password;
    return user;
}

TestService::User* TestService::userById(const QString& id) {
    for (auto& user : users)
        if (user.id == id)
            return &user;
    return nullptr;
}

// Each call adds a token without ending earlier ones, so one user can be signed in several times.
QByteArray TestService::sessionFor(const QString& email) {
    const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    m_sessions.insert(token, email);
    return token;
}

void TestService::script(const QString& route, const Reply& reply) {
    // Replies to a route queue up and are used once each, in order; after the last one answer()
    // takes over again.
    m_scripts[route].append(reply);
}

void TestService::hold(const QString& route) {
    // One entry parks one request, so holding a route twice parks its next two.
    m_holds.append(route);
}

void TestService::release() {
    const auto held = std::exchange(m_held, {});
    // A client may give up while its reply is held: the pointer is null if the socket was
    // destroyed, and a closed one is passed over. Either way the reply is dropped.
    for (const Held& h : held)
        if (h.socket && h.socket->state() == QAbstractSocket::ConnectedState)
            write(h.socket, h.reply);
}

void TestService::release(const QByteArray& method) {
    QList<Held> rest;
    const auto held = std::exchange(m_held, {});
    for (const Held& h : held) {
        if (h.method != method)
            rest.append(h);
        else if (h.socket && h.socket->state() == QAbstractSocket::ConnectedState)
            write(h.socket, h.reply);
    }
    // Replies to other methods go back ahead of anything parked since, which keeps them in order
    // of arrival.
    m_held = rest + m_held;
}

bool TestService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    Request r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    r.query = request.query();
    r.headers = request.headers();
    r.body = request.body();
    r.route = r.path;
    // Sync operations share one path, so the body's op is made part of the route: {"op":"pull"}
    // becomes "sync:pull", and a test can script or hold that operation alone.
    if (r.path == QLatin1String("/api/app/sync"))
        r.route = QStringLiteral("sync:") + r.json().value(QStringLiteral("op")).toString();
    requests.append(r);

    Reply reply;
    // A scripted reply skips answer() entirely, so the request changes no user, session or sync
    // data.
    if (auto it = m_scripts.find(r.route); it != m_scripts.end() && !it->isEmpty()) {
        reply = it->takeFirst();
    } else {
        reply = answer(r);
    }
    // The reply was already worked out above, so a held push has taken effect and only its answer
    // is delayed. The hold is used up here.
    if (m_holds.removeOne(r.route)) {
        m_held.append({QPointer<QTcpSocket>(socket), reply, r.method});
        return true;
    }
    write(socket, reply);
    return true;
}

void TestService::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    write(socket, messageReply(404, QStringLiteral("Not found")));
}

// The forms are tried in a fixed order: raw bytes, endless headers, endless body, then an ordinary
// reply sent whole or in timed slices. The first that applies wins.
void TestService::write(QTcpSocket* socket, const Reply& reply) {
    if (!reply.raw.isEmpty()) {
        socket->write(reply.raw);
        return;
    }
    const auto chunk = [](const QByteArray& data) {
        // A chunk starts with its size in hexadecimal: 26 bytes are announced as "1a".
        return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
    };
    if (reply.endlessHeaders) {
        // Nothing below closes the stream, so the count rises when the connection is lost or
        // closed elsewhere, as when the client hangs up.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { ++m_endlessEnded; });
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n");
        // Another line whenever the last ones have gone out: as fast as the client reads.
        const QByteArray lines =
            QByteArray("X-Filler: " + QByteArray(100, 'x') + "\r\n").repeated(100);
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, lines] {
            // Waiting for an empty buffer keeps at most one batch queued; writing on every signal
            // would pile up memory behind a slow client.
            if (socket->bytesToWrite() == 0)
                m_endlessSent += socket->write(lines);
        });
        // bytesWritten comes only after something has gone out, so this first write starts the
        // cycle. No blank line follows, so the client never sees the headers end.
        m_endlessSent += socket->write(lines);
        return;
    }
    if (reply.endless) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { ++m_endlessEnded; });
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                          " Status\r\nContent-Type: application/json\r\n";
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        // Chunked encoding needs no length in advance, and the zero-size chunk that would end the
        // body is never sent.
        socket->write(head + "Transfer-Encoding: chunked\r\n\r\n");
        if (!reply.lead.isEmpty())
            socket->write(chunk(reply.lead));
        // Another chunk whenever the last one has gone out: as fast as the client reads.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                         [this, socket, piece = chunk(reply.body)] {
                             if (socket->bytesToWrite() == 0)
                                 m_endlessSent += socket->write(piece);
                         });
        // Starts the cycle as above. The total includes the chunk framing but not the lead.
        m_endlessSent += socket->write(chunk(reply.body));
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    bool typed = false;
    for (const auto& [name, value] : reply.headers) {
        out += name + ": " + value + "\r\n";
        typed |= name.compare("content-type", Qt::CaseInsensitive) == 0;
    }
    // The JSON type is only a default: a Content-Type among the reply's own headers, in any case,
    // suppresses it.
    if (!typed && !reply.body.isEmpty())
        out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    out += reply.body;
    if (reply.trickle <= 0) {
        socket->write(out);
        return;
    }
    // Turns off the delay that gathers small writes, so slices are not held back and merged into
    // larger packets.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // As a child of the socket the timer dies with it, so a client that leaves early ends the
    // trickle without counting it as sent.
    auto* timer = new QTimer(socket);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(reply.trickleGapMs);
    // The slices cover the whole response, status line and headers included. With 250 bytes and a
    // step of 100, the ticks send 100, 100 and 50; at is then 300, past the end, and the timer
    // stops.
    QObject::connect(timer, &QTimer::timeout, socket,
                     [this, socket, timer, out, step = reply.trickle, at = qsizetype(0)]() mutable {
                         socket->write(out.mid(at, step));
                         socket->flush();
                         at += step;
                         if (at >= out.size()) {
                             timer->stop();
                             ++m_tricklesSent;
                         }
                     });
    timer->start();
}

// Follows the cookie's token to an email and the email to a user. The result is null when the
// cookie is absent, its token is unknown or signed out, or the email has no user.
TestService::User* TestService::sessionUser(const Request& request) {
    const QByteArray cookies = request.header("cookie");
    for (const QByteArray& part : cookies.split(';')) {
        const QByteArray pair = part.trimmed();
        const int eq = pair.indexOf('=');
        // Position 0 is an empty name and -1 a part without '='; neither can be the session
        // cookie.
        if (eq <= 0 || pair.left(eq) != cookieName)
            continue;
        const auto it = m_sessions.constFind(pair.mid(eq + 1));
        if (it != m_sessions.constEnd() && users.contains(*it))
            return &users[*it];
    }
    return nullptr;
}

// The sign-in routes come first because they must work without a session. After them, paths under
// /api/app/ are refused unless a user was found, which is what allows *user to be used further
// down.
TestService::Reply TestService::answer(const Request& r) {
    const QJsonObject body = r.json();
    // Signs the user in as it replies: building the cookie creates a new session.
    const auto sessionReply = [this](int status, const User& user) {
        Reply reply = jsonReply(
            status, QJsonObject{{QStringLiteral("user"),
                                 WireJson::encode(AccountUser{user.id, user.name, user.email})}});
        reply.headers.append({"Set-Cookie", cookieName + "=" + sessionFor(user.email) +
                                                "; Path=/; HttpOnly; SameSite=Lax"});
        return reply;
    };

    if (r.path == QLatin1String("/api/auth/get-session") && r.method == "GET") {
        User* user = sessionUser(r);
        // Having no session is an ordinary answer here, status 200 with a JSON null, not an error.
        if (!user)
            return {200, {}, "null"};
        return jsonReply(
            200, QJsonObject{{QStringLiteral("user"),
                              WireJson::encode(AccountUser{user->id, user->name, user->email})}});
    }
    if (r.path == QLatin1String("/api/auth/sign-in/email") && r.method == "POST") {
        const QString email = body.value(QStringLiteral("email")).toString();
        const auto it = users.find(email);
        if (it == users.end() || it->password != body.value(QStringLiteral("password")).toString())
            return messageReply(401, QStringLiteral("Invalid email or password"));
        return sessionReply(200, *it);
    }
    if (r.path == QLatin1String("/api/auth/sign-up/email") && r.method == "POST") {
        const QString email = body.value(QStringLiteral("email")).toString();
        // Checked before addUser(), which would otherwise overwrite the existing user's name and
        // password.
        if (users.contains(email))
            return messageReply(422, QStringLiteral("User already exists"));
        User& user = addUser(body.value(QStringLiteral("name")).toString(), email,
                             body.value(QStringLiteral("password")).toString());
        return sessionReply(200, user);
    }
    if (r.path == QLatin1String("/api/auth/sign-out") && r.method == "POST") {
        const QByteArray cookies = r.header("cookie");
        // Ends only the session named by the request's cookie; the user's others stay valid.
        // Without one the reply is still a success.
        for (const QByteArray& part : cookies.split(';')) {
            const QByteArray pair = part.trimmed();
            if (pair.startsWith(cookieName + "="))
                m_sessions.remove(pair.mid(cookieName.size() + 1));
        }
        Reply reply = jsonReply(200, QJsonObject{{QStringLiteral("success"), true}});
        // An empty value with Max-Age=0 makes the client drop its cookie.
        reply.headers.append({"Set-Cookie", cookieName + "=; Path=/; Max-Age=0"});
        return reply;
    }

    User* user = sessionUser(r);
    if (r.path.startsWith(QLatin1String("/api/app/")) && !user)
        return messageReply(401, QStringLiteral("Unauthorized"));
    if (r.path == QLatin1String("/api/app/sync") && r.method == "POST")
        return sync(r, *user);
    if (r.path == QLatin1String("/api/app/assistants")) {
        // Removal falls through to the shared reply below, so DELETE returns the list that
        // remains. An unknown id removes nothing.
        if (r.method == "DELETE") {
            const QString clientId =
                r.query.queryItemValue(QStringLiteral("clientId"), QUrl::FullyDecoded);
            user->data.assistants.removeIf(
                [&](const ConnectedAssistant& a) { return a.clientId == clientId; });
        }
        if (r.method == "GET" || r.method == "DELETE")
            return jsonReply(200, assistantList(user->data.assistants));
    }
    return messageReply(404, QStringLiteral("Not found"));
}

TestService::Reply TestService::sync(const Request& r, User& user) {
    Data& d = user.data;
    const QJsonObject body = r.json();
    const QString op = body.value(QStringLiteral("op")).toString();
    // A test can fix the server's clock through serverNow; otherwise the current time is used.
    const double now = d.serverNow.value_or(nowMs());
    const bool hasAssistant = d.hasAssistant || !d.assistants.isEmpty();
    if (op == QLatin1String("pull")) {
        // The fields are filled by position, so this order has to match the one SyncPull declares.
        SyncPull pull{d.notes,    d.deletedNoteIds,    d.tasks,   d.deletedTaskIds, d.log,
                      d.settings, d.settingsUpdatedAt, d.aiTasks, hasAssistant,     now};
        return jsonReply(200, WireJson::encode(pull));
    }
    if (op == QLatin1String("pullAi")) {
        // A missing since reads as 0. The comparisons are strict: with since 1000, a task stamped
        // 1000 is left out and one stamped 1001 is sent.
        const double since = body.value(QStringLiteral("since")).toDouble();
        const double notesSince = body.value(QStringLiteral("notesSince")).toDouble();
        AiChanges changes;
        for (const auto& c : d.aiTasks)
            if (c.aiUpdatedAt > since)
                changes.tasks.append(c);
        QList<NoteChange> notes;
        for (const auto& n : d.aiNotes)
            if (n.updatedAt > notesSince)
                notes.append(n);
        changes.notes = notes;
        changes.serverNow = now;
        changes.settings = d.settings;
        changes.settingsUpdatedAt = d.settingsUpdatedAt;
        changes.hasAssistant = hasAssistant;
        return jsonReply(200, WireJson::encode(changes));
    }
    if (op == QLatin1String("push")) {
        // Decoded before anything is stored, so a bad payload leaves the data and the push count
        // as they were.
        const auto payload = WireJson::decodeSyncPush(body.value(QStringLiteral("payload")));
        if (!payload)
            return messageReply(400, QStringLiteral("Bad payload"));
        ++d.pushes;
        d.lastPush = body.value(QStringLiteral("payload")).toObject();
        // Deleted ids only accumulate here, and they are merged before the lists are rebuilt, so a
        // device still holding a deleted note or task cannot bring it back.
        for (const QString& id : payload->deletedNoteIds)
            if (!d.deletedNoteIds.contains(id))
                d.deletedNoteIds.append(id);
        for (const QString& id : payload->deletedTaskIds)
            if (!d.deletedTaskIds.contains(id))
                d.deletedTaskIds.append(id);
        // What one device pushes, the others see in their next assistant pull.
        const auto noteChange = [&d](const NoteChange& change) {
            // Replacing by id keeps one entry per note, holding its latest state.
            for (NoteChange& c : d.aiNotes)
                if (c.id == change.id) {
                    c = change;
                    return;
                }
            d.aiNotes.append(change);
        };
        // A deletion travels as a change with empty text and the server's time, so pulls with an
        // earlier notesSince pick it up.
        for (const QString& id : payload->deletedNoteIds)
            noteChange({id, QString(), 0, now, true});
        // The pushed list replaces the stored one, less the deleted ids; it is not merged with it.
        // Tasks are treated alike, and the log is taken over as it comes.
        d.notes.clear();
        for (const Note& n : payload->notes)
            if (!d.deletedNoteIds.contains(n.id)) {
                d.notes.append(n);
                noteChange({n.id, n.text, n.createdAt, n.updatedAt, false});
            }
        d.tasks.clear();
        for (const PriorityTask& t : payload->tasks)
            if (!d.deletedTaskIds.contains(t.id))
                d.tasks.append(t);
        d.log = payload->log;
        // The newer settings win, and at equal times the pushed ones do. A push without settings,
        // or with older ones, leaves the stored ones alone.
        if (payload->settings && payload->settingsUpdatedAt >= d.settingsUpdatedAt) {
            d.settings = payload->settings;
            d.settingsUpdatedAt = payload->settingsUpdatedAt;
        }
        return jsonReply(200, QJsonObject{{QStringLiteral("ok"), true}});
    }
    return messageReply(400, QStringLiteral("Unknown op"));
}
