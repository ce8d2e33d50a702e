#pragma once

#include <account/ApiResult.h>
#include <account/Inflater.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class SessionCookies;

// The HTTP exchange with the service, below the endpoints: one request out with the session's
// cookies, its answer taken in pieces up to a cap (decompressed here, never by Qt), within
// time-outs, and handed over whole or not at all. It knows nothing of what the bodies mean.
// Every request runs on the main thread and answers through its callback there.
class ServiceTransport : public QObject {
    Q_OBJECT
public:
    // An answer's body, kept in the pieces it arrived in: joining them copies it, which for a
    // large body is left to a worker thread.
    struct Answer {
        QList<QByteArray> pieces;
        qint64 size = 0;
        int status = 0;
        QByteArray body() const;
        // The last piece, or a new one when it is full: one with room to take more of an
        // answer whose cap is `cap`.
        QByteArray& tailWithRoom(qint64 cap);
    };
    using Done = std::function<void(const ApiResult<Answer>&)>;

    // Requests go to the scheme, host and port of `base`, carrying the cookies of `cookies`
    // and taking the ones the service sets.
    ServiceTransport(const QUrl& base, SessionCookies& cookies, QObject* parent = nullptr);
    ~ServiceTransport() override;

    // Scheme, host and an explicit port of the base address; sent as "Origin".
    QString origin() const { return originOf(m_base); }
    static QString originOf(const QUrl& base);

    // Time-outs in ms: without progress for `idleMs`, or unfinished after `totalMs`, a
    // request fails as unreachable.
    void setTimeouts(int idleMs, int totalMs);
    // The largest answer taken: a larger or endless one is cut off as a failed transfer.
    void setMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }

    // Refuses every request with `why`, sending nothing.
    void refuse(const QString& why) { m_refusal = why; }
    const std::optional<QString>& refusal() const { return m_refusal; }

    // Sends `method` to `path` (with its query) under the base address. The answer is stale
    // when the session changed after the request was made.
    void send(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
              Done done);

private:
    // A request on its way: the answer taken so far and what to do with it.
    struct Transfer {
        Answer answer;
        qint64 cap = 0;
        quint64 generation = 0;
        Done done;
        // Decodes a compressed answer; set when the first piece is taken.
        std::unique_ptr<Inflater> inflater;
        bool encodingRead = false;
        // A turn of the event loop that takes the next piece is on its way.
        bool queued = false;
        // Qt has finished the reply; what it holds unread is still to be taken.
        bool ended = false;
        // Cut off past the cap, or in an encoding that does not decode.
        bool spoilt = false;
        bool handedOver = false;
        // Qt has read the answer's header lines to their end.
        bool headersEnded = false;
        // Why the service's certificate was not trusted, when it was not.
        QString certificateProblem;
    };
    // Takes one piece of what has arrived, and another on a later turn while more waits;
    // hands the answer over once the reply has ended and all of it is taken.
    void pump(QNetworkReply* reply, const std::shared_ptr<Transfer>& transfer);
    void queuePump(QNetworkReply* reply, const std::shared_ptr<Transfer>& transfer);
    void finished(QNetworkReply* reply, Transfer& transfer);
    // Takes a piece of what has arrived into the answer, decoded; false, once what has arrived
    // comes to more than the cap, decoded, or does not decode.
    static bool take(QNetworkReply* reply, Transfer& transfer);
    // Whether some of what has arrived is still to be taken.
    static bool unread(QNetworkReply* reply, const Transfer& transfer);

    QUrl m_base;
    SessionCookies& m_cookies;
    QNetworkAccessManager* m_network;
    int m_idleTimeoutMs = 20'000;
    int m_totalTimeoutMs = 60'000;
    qint64 m_maxAnswerBytes = 32 * 1024 * 1024;
    std::optional<QString> m_refusal;
};
