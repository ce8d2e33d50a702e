#include <account/ServiceTransport.h>

#include <account/SessionCookies.h>
#include <account/SocketShutdown.h>

#include <QCoreApplication>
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

const QString kUnreachable = QCoreApplication::translate(
    "ServiceTransport", "Could not reach Larkspan. Check your connection.");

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

ServiceTransport::ServiceTransport(const QUrl& base, SessionCookies& cookies, QObject* parent)
    : QObject(parent), m_base(base), m_cookies(cookies),
      m_network(new QNetworkAccessManager(this)) {
    m_network->setCookieJar(new RefusingCookieJar(m_network));
    // Qt's default follows redirects to any host with the same or a safer scheme, carrying
    // the session cookie and "Origin" along; the service never needs another origin.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    m_network->setAutoDeleteReplies(false);
}

ServiceTransport::~ServiceTransport() = default;

QString ServiceTransport::originOf(const QUrl& base) {
    return base
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

QByteArray& ServiceTransport::Answer::tailWithRoom(qint64 cap) {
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

QByteArray ServiceTransport::Answer::body() const {
    if (pieces.size() == 1)
        return pieces.first();
    QByteArray all;
    all.reserve(size);
    for (const QByteArray& piece : pieces)
        all.append(piece);
    return all;
}

bool ServiceTransport::take(QNetworkReply* reply, Transfer& transfer) {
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

bool ServiceTransport::unread(QNetworkReply* reply, const Transfer& transfer) {
    return reply->bytesAvailable() > 0 || (transfer.inflater && transfer.inflater->pending());
}

void ServiceTransport::setTimeouts(int idleMs, int totalMs) {
    m_idleTimeoutMs = idleMs;
    m_totalTimeoutMs = totalMs;
}

void ServiceTransport::send(const QByteArray& method, const QString& path,
                            const std::optional<QByteArray>& body, Done done) {
    // Only the path (and query) is taken from the caller; scheme, host and port always come
    // from the base address, whatever path the base itself names.
    const QUrl url(origin() + path, QUrl::StrictMode);
    if (m_refusal || !url.isValid() || url.host().isEmpty()) {
        const quint64 generation = m_cookies.generation();
        const QString why = m_refusal.value_or(tr("Bad address."));
        QTimer::singleShot(0, this, [this, done = std::move(done), generation, why] {
            done(ApiResult<Answer>(ApiError{why, 0}, generation != m_cookies.generation()));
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
    if (const QByteArray cookies = m_cookies.header(); !cookies.isEmpty())
        request.setRawHeader("Cookie", cookies);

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
    transfer->cap = m_maxAnswerBytes;
    transfer->generation = m_cookies.generation();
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

void ServiceTransport::queuePump(QNetworkReply* reply, const std::shared_ptr<Transfer>& transfer) {
    if (transfer->queued || transfer->handedOver)
        return;
    transfer->queued = true;
    QTimer::singleShot(0, reply, [this, reply, transfer] { pump(reply, transfer); });
}

void ServiceTransport::pump(QNetworkReply* reply, const std::shared_ptr<Transfer>& transfer) {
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

void ServiceTransport::finished(QNetworkReply* reply, Transfer& transfer) {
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
    const bool stale = transfer.generation != m_cookies.generation();
    const Done& done = transfer.done;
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
        done(ApiResult<Answer>(ApiError{tr("No response."), 0}, stale));
        return;
    }
    // An answer to a request sent before the session changed must not bring back cookies.
    if (!stale)
        m_cookies.absorb(reply->rawHeaderPairs(), reply->url());
    transfer.answer.status = status.toInt();
    done(ApiResult<Answer>(std::move(transfer.answer), stale));
}
