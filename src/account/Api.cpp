#include <account/Api.h>

#include <account/Offload.h>
#include <account/SocketShutdown.h>
#include <account/WireJson.h>

#include <core/AtomicFile.h>
#include <core/ModelJson.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>

#include <QDateTime>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#if QT_CONFIG(ssl)
#include <QSslError>
#endif
#include <QTimer>

#include <algorithm>
#include <memory>

#ifndef LARKSPAN_SERVICE_URL
#define LARKSPAN_SERVICE_URL "https://larkspan.invalid"
#endif

const QString Api::builtInBase = QStringLiteral(LARKSPAN_SERVICE_URL);
qint64 Api::maxAnswerBytes = 32 * 1024 * 1024;
qint64 Api::decodeAwayBytes = 256 * 1024;

namespace {

// What Qt may read ahead of what is taken. Every piece the network hands over waits as an
// event of its own until it is taken, with over a hundred bytes of bookkeeping, so an answer
// that arrives a byte per segment costs that much per byte read ahead: this bounds it to a few
// megabytes whatever the segmenting, at some speed for answers of many megabytes.
constexpr qint64 readBufferBytes = 64 * 1024;
// The most of an answer taken in one turn of the event loop: Qt may hand over megabytes at
// once, and copying them in one go would hold up the window.
constexpr qint64 pieceBytes = 256 * 1024;
// The first piece of an answer; most answers fit into it.
constexpr qint64 firstPieceBytes = 16 * 1024;
// Bounds of an answer's header lines: their number and their size in all.
constexpr qsizetype maxHeaderFields = 100;
constexpr qint64 maxHeaderBytes = 64 * 1024;

const QString kUnreachable = QStringLiteral("Could not reach Larkspan. Check your connection.");

// Bounds how far Qt reads ahead of what is taken. Qt hands the limit to its HTTP thread only
// once that thread has the request, which is a turn of the event loop after a request with a
// body is made, and again after each redirect: set before then, it is lost, and an endless
// answer from a fast sender piles up unseen in that thread. So it is set at once and again
// on the next turn.
void limitReadAhead(QNetworkReply* reply) {
    reply->setReadBufferSize(readBufferBytes);
    QTimer::singleShot(0, reply, [reply] { reply->setReadBufferSize(readBufferBytes); });
}

// Qt's own jar would keep the service's cookies and add them to every request, redirects
// included; the client keeps its cookies itself, so this one refuses everything.
class RefusingCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// Qt's RFC 6265 checks (domain and public-suffix rules) without storing anything.
class CookieValidator : public QNetworkCookieJar {
public:
    bool valid(const QNetworkCookie& cookie, const QUrl& url) const {
        return validateCookie(cookie, url);
    }
};

// A cookie name or value that could break the "Cookie" header it goes into.
bool headerSafe(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char(';'))
            return false;
    return true;
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The "message" of an error answer, when the body is an object that has one as a string.
std::optional<QString> messageIn(const QByteArray& body) {
    const auto value = ModelJson::read(body);
    if (!value || !value->isObject())
        return std::nullopt;
    const QJsonValue message = value->toObject().value(QStringLiteral("message"));
    if (!message.isString())
        return std::nullopt;
    return message.toString();
}

// A body that cannot be written (a number that is not finite) goes out as an empty object.
QByteArray encodeBody(const QJsonObject& object) {
    return ModelJson::write(object).value_or(QByteArrayLiteral("{}"));
}

// Letters, marks and digits stay; every other character becomes %XX per UTF-8 byte.
QString encodeQueryValue(const QString& value) {
    QString out;
    for (const char32_t cp : value.toUcs4()) {
        const auto category = QChar::category(cp);
        const bool keep = QChar::isLetterOrNumber(cp) || category == QChar::Mark_NonSpacing ||
                          category == QChar::Mark_SpacingCombining ||
                          category == QChar::Mark_Enclosing;
        const QString text = QString::fromUcs4(&cp, 1);
        if (keep) {
            out += text;
            continue;
        }
        for (const char byte : text.toUtf8())
            out += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

template <typename T, typename Decode>
std::optional<T> decodeBody(const QByteArray& body, Decode decode) {
    if (const auto value = ModelJson::read(body))
        return decode(*value);
    return std::nullopt;
}

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// The error Qt reports for an answer that arrived whole with this HTTP status: it names error
// statuses as content and server errors of its own. Any other error on an answer (a transfer
// cut short) leaves the body untrustworthy.
QNetworkReply::NetworkError errorForStatus(int status) {
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        if (status > 500)
            return QNetworkReply::UnknownServerError;
        if (status >= 400)
            return QNetworkReply::UnknownContentError;
        return QNetworkReply::NoError;
    }
}

// The service sends a handful of header lines; an answer with far more, or far longer ones,
// is not one of its answers, and none of it is taken (cookies included). Qt drops every line
// of an answer with more than it accepts itself and reads on as if there had been none (so
// without a length, until the connection closes): an answer without any is cut off too.
bool headersWithinBounds(QNetworkReply* reply) {
    const auto& pairs = reply->rawHeaderPairs();
    if (pairs.isEmpty() || pairs.size() > maxHeaderFields)
        return false;
    qint64 bytes = 0;
    for (const auto& [name, value] : pairs)
        bytes += name.size() + value.size() + 4;
    return bytes <= maxHeaderBytes;
}

// An answer counts only when it came whole: its status alone explains any error Qt reports.
// Anything else (no connection, a time-out, a refused redirect, a body cut off at the cap) is
// a failed transfer, whatever status came before it, and nothing of it is used; so is a body
// that does not decode.
bool transferFailed(QNetworkReply* reply) {
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError)
        return false;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return !status.isValid() || error != errorForStatus(status.toInt());
}

} // namespace

Api::Api(const QUrl& base, const QString& jarPath, QObject* parent)
    : QObject(parent), m_base(base), m_jarPath(jarPath),
      m_network(new QNetworkAccessManager(this)) {
    m_network->setCookieJar(new RefusingCookieJar(m_network));
    // Qt's default follows redirects to any host with the same or a safer scheme, carrying
    // the session cookie and "Origin" along; the service never needs another origin.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    m_network->setAutoDeleteReplies(false);
    loadJar();
}

Api::~Api() = default;

std::unique_ptr<Api> Api::fromDefaults(const UserDefaults& defaults) {
    const QString dir = PomodoroStore::supportDir();
    const QString apiBase = defaults.string(QStringLiteral("apiBase")).value_or(QString());
    auto api = std::make_unique<Api>(
        resolveBase(apiBase), dir.isEmpty() ? QString() : dir + QStringLiteral("/session.json"));
    // A refused address is never quietly replaced by the built-in one: the e-mail and
    // password typed for the one would go to the other.
    if (const auto why = refusedBase(apiBase))
        api->refuse(*why);
    return api;
}

namespace {

bool usableBase(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

} // namespace

QUrl Api::resolveBase(const QString& apiBase) {
    if (!apiBase.isEmpty()) {
        const QUrl url(apiBase, QUrl::StrictMode);
        if (usableBase(url))
            return url;
    }
    return QUrl(builtInBase);
}

std::optional<QString> Api::refusedBase(const QString& apiBase) {
    if (apiBase.isEmpty())
        return std::nullopt;
    const QUrl url(apiBase, QUrl::StrictMode);
    if (usableBase(url) || (url.isValid() && url.scheme().isEmpty()))
        return std::nullopt;
    // Shown without any name or password written into it.
    const QString shown = url.isValid() ? url.toString(QUrl::RemoveUserInfo) : apiBase;
    return QStringLiteral("The service address \"%1\" (the apiBase setting) is refused: it must "
                          "be https, or plain http only on this computer. Nothing was sent.")
        .arg(shown);
}

QString Api::origin() const {
    return m_base
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

QByteArray& Api::Answer::tailWithRoom(qint64 cap) {
    if (pieces.isEmpty() || pieces.last().size() >= pieces.last().capacity()) {
        // Pieces grow with the answer, up to a piece's size, and never past the cap (one
        // byte more shows an answer that goes beyond it).
        const qint64 capacity = std::min(
            {std::max(firstPieceBytes, size), pieceBytes, std::max<qint64>(cap - size, 0) + 1});
        QByteArray piece;
        piece.reserve(capacity);
        pieces.append(std::move(piece));
    }
    return pieces.last();
}

QByteArray Api::Answer::body() const {
    if (pieces.size() == 1)
        return pieces.first();
    QByteArray all;
    all.reserve(size);
    for (const QByteArray& piece : pieces)
        all.append(piece);
    return all;
}

bool Api::take(QNetworkReply* reply, Transfer& transfer) {
    Answer& answer = transfer.answer;
    if (!transfer.encodingRead) {
        transfer.encodingRead = true;
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate")
            transfer.inflater = std::make_unique<Inflater>();
        else if (!encoding.isEmpty() && encoding != "identity")
            return false;
    }
    // Everything is taken into the answer's last piece, within the room its capacity has:
    // what the answer holds in memory is what arrived, however small the pieces it came in.
    QByteArray& tail = answer.tailWithRoom(transfer.cap);
    const qint64 before = tail.size();
    const qint64 room = tail.capacity() - before;
    if (Inflater* inflater = transfer.inflater.get()) {
        // A compressed piece may stand for far more than a piece: it is decoded over turns.
        if (!inflater->pending())
            inflater->feed(reply->read(std::min(reply->bytesAvailable(), pieceBytes)));
        const Inflater::Result result = inflater->decode(
            std::min(room, transfer.cap - answer.size + 1), transfer.cap - answer.size, tail);
        answer.size += tail.size() - before;
        return result == Inflater::Result::Ok;
    }
    // What has arrived counts against the cap at once, taken yet or not.
    if (answer.size + reply->bytesAvailable() > transfer.cap)
        return false;
    const qint64 wanted = std::min(reply->bytesAvailable(), room);
    tail.resize(before + wanted);
    const qint64 got = std::max<qint64>(reply->read(tail.data() + before, wanted), 0);
    tail.resize(before + got);
    answer.size += got;
    return true;
}

bool Api::unread(QNetworkReply* reply, const Transfer& transfer) {
    return reply->bytesAvailable() > 0 || (transfer.inflater && transfer.inflater->pending());
}

void Api::setTimeouts(int idleMs, int totalMs) {
    m_idleTimeoutMs = idleMs;
    m_totalTimeoutMs = totalMs;
}

void Api::send(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
               SendDone done) {
    // Only the path (and query) is taken from the caller; scheme, host and port always come
    // from the base address, whatever path the base itself names.
    const QUrl url(origin() + path, QUrl::StrictMode);
    if (m_refusal || !url.isValid() || url.host().isEmpty()) {
        const quint64 generation = m_generation;
        const QString why = m_refusal.value_or(QStringLiteral("Bad address."));
        QTimer::singleShot(0, this, [this, done = std::move(done), generation, why] {
            done(ApiResult<Answer>(ApiError{why, 0}, generation != m_generation));
        });
        return;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(m_idleTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Qt's HTTP/2 reads a stream as fast as the sender writes, whatever is taken of it: only
    // HTTP/1.1 lets a full read buffer hold the sender back.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("Origin", origin().toUtf8());
    request.setRawHeader("x-larkspan-app", "mac");
    request.setRawHeader("Accept", "application/json");
    // Asked for here, compressed answers are left to this client to decode: Qt's own decoding
    // stops reading at the read buffer's limit, or reads without one.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    if (!m_cookies.isEmpty()) {
        QStringList pairs;
        for (auto it = m_cookies.cbegin(); it != m_cookies.cend(); ++it)
            if (headerSafe(it.key()) && headerSafe(it.value()))
                pairs.append(it.key() + QLatin1Char('=') + it.value());
        if (!pairs.isEmpty())
            request.setRawHeader("Cookie", pairs.join(QStringLiteral("; ")).toUtf8());
    }

    QNetworkReply* reply;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
        reply = m_network->sendCustomRequest(request, method, *body);
    } else {
        reply = m_network->sendCustomRequest(request, method);
    }

    // The body is counted as Qt hands it over and taken a piece at a time: an answer past
    // the cap is cut off as soon as that much has arrived.
    auto transfer = std::make_shared<Transfer>();
    transfer->cap = maxAnswerBytes;
    transfer->generation = m_generation;
    transfer->done = std::move(done);

    // The idle time-out is Qt's transfer time-out; this one bounds the whole request.
    QTimer::singleShot(m_totalTimeoutMs, reply, [reply] { reply->abort(); });

    limitReadAhead(reply);
#if QT_CONFIG(ssl)
    // Told, never ignored: the request then fails, and the user hears what was wrong.
    connect(reply, &QNetworkReply::sslErrors, this, [transfer](const QList<QSslError>& errors) {
        QStringList problems;
        for (const QSslError& error : errors)
            if (!problems.contains(error.errorString()))
                problems.append(error.errorString());
        transfer->certificateProblem = problems.join(QStringLiteral("; "));
    });
#endif
    // A redirect is followed by a new request of Qt's, one turn after this signal.
    connect(reply, &QNetworkReply::redirected, reply, [reply, transfer] {
        transfer->headersEnded = false; // the next request's are still to come
        QTimer::singleShot(0, reply, [reply] { limitReadAhead(reply); });
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, transfer] {
        transfer->headersEnded = true;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((length.isValid() && length.toLongLong() > transfer->cap) ||
            !headersWithinBounds(reply))
            reply->abort();
    });
    // A piece is taken as it arrives (Qt sends more once it is read); anything beyond it
    // waits for later turns.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, transfer] {
        if (!transfer->queued)
            pump(reply, transfer);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, transfer] {
        transfer->ended = true;
        // A failed transfer needs nothing more of its body; a whole one is taken to its end.
        if (transfer->handedOver)
            return;
        if (transferFailed(reply) || !unread(reply, *transfer))
            finished(reply, *transfer);
        else
            queuePump(reply, transfer);
    });
}

void Api::queuePump(QNetworkReply* reply, const std::shared_ptr<Transfer>& transfer) {
    if (transfer->queued || transfer->handedOver)
        return;
    transfer->queued = true;
    QTimer::singleShot(0, reply, [this, reply, transfer] { pump(reply, transfer); });
}

void Api::pump(QNetworkReply* reply, const std::shared_ptr<Transfer>& transfer) {
    transfer->queued = false;
    if (transfer->handedOver)
        return;
    if (!take(reply, *transfer)) {
        // Cutting off a reply still under way finishes it at once.
        transfer->spoilt = true;
        reply->abort();
        if (!transfer->handedOver)
            finished(reply, *transfer);
        return;
    }
    if (unread(reply, *transfer))
        queuePump(reply, transfer);
    else if (transfer->ended)
        finished(reply, *transfer);
}

void Api::finished(QNetworkReply* reply, Transfer& transfer) {
    transfer.handedOver = true;
    reply->deleteLater();
    // Qt's network thread reads response headers for as long as they keep coming and takes
    // no abort meanwhile: a transfer that failed before its headers ended (a time-out ended
    // it) has its connection ended under that thread as well.
    if (!transfer.headersEnded && transferFailed(reply)) {
        const QUrl url = reply->url();
        shutDownConnectionsTo(url.host(),
                              quint16(url.port(url.scheme() == QLatin1String("https") ? 443 : 80)));
        // The next request starts afresh: a new network thread with new connections, rather
        // than one that may be handed a connection ended above.
        m_network->clearConnectionCache();
    }
    const bool stale = transfer.generation != m_generation;
    const SendDone& done = transfer.done;
    if (transferFailed(reply) && reply->error() == QNetworkReply::SslHandshakeFailedError) {
        const QString host = reply->url().host();
        const QString message =
            transfer.certificateProblem.isEmpty()
                ? QStringLiteral("Could not reach Larkspan securely: the secure connection to "
                                 "%1 failed (%2).")
                      .arg(host, reply->errorString())
                : QStringLiteral("Could not reach Larkspan securely: the certificate of %1 was "
                                 "refused (%2).")
                      .arg(host, transfer.certificateProblem);
        done(ApiResult<Answer>(ApiError{message, 0}, stale));
        return;
    }
    if (transferFailed(reply) || transfer.spoilt ||
        (transfer.inflater && !transfer.inflater->complete())) {
        done(ApiResult<Answer>(ApiError{kUnreachable, 0}, stale));
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        done(ApiResult<Answer>(ApiError{QStringLiteral("No response."), 0}, stale));
        return;
    }
    // An answer to a request sent before the session changed must not bring back cookies.
    if (!stale)
        absorbCookies(reply, reply->url());
    transfer.answer.status = status.toInt();
    done(ApiResult<Answer>(std::move(transfer.answer), stale));
}

void Api::absorbCookies(QNetworkReply* reply, const QUrl& url) {
    QList<QNetworkCookie> cookies;
    for (const auto& [name, value] : reply->rawHeaderPairs())
        if (name.compare("set-cookie", Qt::CaseInsensitive) == 0)
            cookies += QNetworkCookie::parseCookies(value);

    const CookieValidator validator;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    bool any = false;
    for (QNetworkCookie cookie : cookies) {
        cookie.normalize(url);
        const QString name = QString::fromUtf8(cookie.name());
        if (name.isEmpty() || !validator.valid(cookie, url))
            continue;
        any = true;
        const QString value = QString::fromUtf8(cookie.value());
        const QDateTime expiry = cookie.expirationDate();
        if (value.isEmpty() || (expiry.isValid() && expiry <= now))
            m_cookies.remove(name);
        else
            m_cookies.insert(name, value);
    }
    if (any)
        saveJar();
}

void Api::loadJar() {
    m_cookies.clear();
    if (m_jarPath.isEmpty())
        return;
    // A write cut short by a crash leaves its temporary file behind; nothing will finish it.
    AtomicFile::removeLeftovers(m_jarPath);
    // A link (or anything but a plain file) in the jar's place is neither read nor written
    // through: it is moved aside before the first save, as an unreadable state file is.
    const QFileInfo info(m_jarPath);
    m_jarInTheWay = info.isSymLink() || (info.exists() && !info.isFile());
    const auto bytes = AtomicFile::read(m_jarPath);
    if (!bytes)
        return;
    const auto value = ModelJson::read(*bytes);
    if (!value || !value->isObject())
        return;
    const QJsonObject root = value->toObject();
    // Cookies belong to the origin that set them: after "apiBase" names another service,
    // the old session is not sent there.
    if (root.value(QStringLiteral("origin")).toString() != origin())
        return;
    const QJsonValue cookies = root.value(QStringLiteral("cookies"));
    if (!cookies.isObject())
        return;
    QMap<QString, QString> jar;
    const QJsonObject map = cookies.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.value().isString())
            return;
        jar.insert(it.key(), it.value().toString());
    }
    m_cookies = jar;
}

void Api::saveJar() {
    if (m_jarPath.isEmpty())
        return;
    QJsonObject cookies;
    for (auto it = m_cookies.cbegin(); it != m_cookies.cend(); ++it)
        cookies.insert(it.key(), it.value());
    const auto bytes = ModelJson::write(
        {{QStringLiteral("origin"), origin()}, {QStringLiteral("cookies"), cookies}});
    if (!bytes)
        return;
    // The session cookies are secrets: the file is private from its creation on.
    m_saveNotice.write(m_jarPath, *bytes, m_jarInTheWay);
}

void Api::sessionChanged() {
    ++m_generation;
}

void Api::clearSession() {
    sessionChanged();
    m_cookies.clear();
    saveJar();
}

template <typename T, typename Decode>
void Api::json(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
               Decode decode, Callback<T> done) {
    send(method, path, body,
         [this, decode, done = std::move(done)](const ApiResult<Answer>& result) {
             if (!result.ok()) {
                 done(ApiResult<T>(result.error(), result.stale()));
                 return;
             }
             const Answer& answer = result.value();
             if (!isSuccess(answer.status)) {
                 done(ApiResult<T>(
                     ApiError{
                         messageIn(answer.body()).value_or(QStringLiteral("Something went wrong.")),
                         answer.status},
                     result.stale()));
                 return;
             }
             const int status = answer.status;
             auto deliver = [status, done](std::optional<T> record, bool stale) {
                 if (!record) {
                     done(ApiResult<T>(
                         ApiError{QStringLiteral("Unexpected answer from Larkspan."), status},
                         stale));
                     return;
                 }
                 done(ApiResult<T>(std::move(*record), stale));
             };
             if (answer.size < decodeAwayBytes) {
                 deliver(decodeBody<T>(answer.body(), decode), result.stale());
                 return;
             }
             // Reading a large answer takes long enough to stall the window: it is read on a
             // worker thread. A session change meanwhile makes it stale like an answer that
             // arrived after the change.
             offload(
                 this, [answer, decode] { return decodeBody<T>(answer.body(), decode); },
                 [this, generation = m_generation, stale = result.stale(),
                  deliver = std::move(deliver)](std::optional<T> record) {
                     deliver(std::move(record), stale || generation != m_generation);
                 });
         });
}

void Api::currentUser(Callback<std::optional<AccountUser>> done) {
    using Result = ApiResult<std::optional<AccountUser>>;
    if (m_cookies.isEmpty()) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(Result(std::nullopt)); });
        return;
    }
    send("GET", QStringLiteral("/api/auth/get-session"), std::nullopt,
         [done = std::move(done)](const ApiResult<Answer>& result) {
             if (!result.ok()) {
                 done(Result(result.error(), result.stale()));
                 return;
             }
             const Answer& answer = result.value();
             if (answer.status == 401) {
                 done(Result(std::nullopt, result.stale()));
                 return;
             }
             if (!isSuccess(answer.status)) {
                 done(Result(
                     ApiError{QStringLiteral("Could not check your account."), answer.status},
                     result.stale()));
                 return;
             }
             // JSON null, or anything that does not read, means no session.
             std::optional<AccountUser> user;
             if (const auto value = ModelJson::read(answer.body()))
                 if (const auto envelope = WireJson::decodeSessionEnvelope(*value))
                     user = envelope->user;
             done(Result(user, result.stale()));
         });
}

void Api::signInOrUp(const QString& path, const QByteArray& body, const QString& fallback,
                     Callback<AccountUser> done) {
    sessionChanged();
    send("POST", path, body, [fallback, done = std::move(done)](const ApiResult<Answer>& result) {
        if (!result.ok()) {
            done(ApiResult<AccountUser>(result.error(), result.stale()));
            return;
        }
        const Answer& answer = result.value();
        if (isSuccess(answer.status))
            if (const auto value = ModelJson::read(answer.body()))
                if (const auto envelope = WireJson::decodeSessionEnvelope(*value))
                    if (envelope->user) {
                        done(ApiResult<AccountUser>(*envelope->user, result.stale()));
                        return;
                    }
        done(ApiResult<AccountUser>(
            ApiError{messageIn(answer.body()).value_or(fallback), answer.status}, result.stale()));
    });
}

void Api::signIn(const QString& email, const QString& password, Callback<AccountUser> done) {
    signInOrUp(
        QStringLiteral("/api/auth/sign-in/email"),
        encodeBody({{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}),
        QStringLiteral("Invalid email or password."), std::move(done));
}

void Api::signUp(const QString& name, const QString& email, const QString& password,
                 Callback<AccountUser> done) {
    signInOrUp(QStringLiteral("/api/auth/sign-up/email"),
               encodeBody({{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("name"), name}}),
               QStringLiteral("Could not create the account."), std::move(done));
}

void Api::signOut(std::function<void()> done) {
    sessionChanged();
    send("POST", QStringLiteral("/api/auth/sign-out"), QByteArrayLiteral("{}"),
         [done = std::move(done)](const ApiResult<Answer>&) { done(); });
    // The request above already carries the cookies; the jar empties now, so neither this
    // answer nor any other late one can bring the session back.
    clearSession();
}

void Api::assistants(Callback<QList<ConnectedAssistant>> done) {
    json<QList<ConnectedAssistant>>("GET", QStringLiteral("/api/app/assistants"), std::nullopt,
                                    WireJson::decodeAssistants, std::move(done));
}

void Api::disconnectAssistant(const QString& clientId, Callback<QList<ConnectedAssistant>> done) {
    json<QList<ConnectedAssistant>>(
        "DELETE", QStringLiteral("/api/app/assistants?clientId=") + encodeQueryValue(clientId),
        std::nullopt, WireJson::decodeAssistants, std::move(done));
}

void Api::pullAll(Callback<SyncPull> done) {
    json<SyncPull>("POST", QStringLiteral("/api/app/sync"), encodeBody(WireJson::pullBody()),
                   WireJson::decodeSyncPull, std::move(done));
}

void Api::pullAiChanges(double since, double notesSince, Callback<AiChanges> done) {
    json<AiChanges>("POST", QStringLiteral("/api/app/sync"),
                    encodeBody(WireJson::pullAiBody(since, notesSince)), WireJson::decodeAiChanges,
                    std::move(done));
}

void Api::pushAll(const SyncPush& payload, Callback<Ok> done) {
    json<Ok>("POST", QStringLiteral("/api/app/sync"), encodeBody(WireJson::pushBody(payload)),
             WireJson::decodeOk, std::move(done));
}
