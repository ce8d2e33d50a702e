#pragma once

#include <account/AccountUser.h>
#include <account/AiChanges.h>
#include <account/ApiResult.h>
#include <account/ConnectedAssistant.h>
#include <account/Inflater.h>
#include <account/Ok.h>
#include <account/SyncPull.h>
#include <account/SyncPush.h>

#include <core/SaveNotice.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class UserDefaults;
class QNetworkReply;

// The app's only HTTP client: JSON over HTTPS to the Larkspan service, with the service
// session kept as cookies in a jar of its own (saved to session.json). Every operation runs
// on the main thread and answers through its callback there.
class Api : public QObject {
    Q_OBJECT
public:
    // The service's address when the "apiBase" user default gives none that may be used.
    static const QString builtInBase;
    // The largest answer taken: nothing the service sends comes near it (20,000 notes are a
    // few MB), and a larger or endless one is cut off as a failed transfer. Tests lower it.
    static qint64 maxAnswerBytes;
    // Answers from this size on are read on a worker thread, so a large pull never stalls
    // the window. Tests lower it.
    static qint64 decodeAwayBytes;

    template <typename T> using Callback = std::function<void(const ApiResult<T>&)>;

    // The program's client: the address the "apiBase" user default in `defaults` gives, and
    // session.json in the support folder. A later change of "apiBase" takes effect at the
    // next start.
    static std::unique_ptr<Api> fromDefaults(const UserDefaults& defaults);

    // A client for `base` whose jar lives in `jarPath` (none when empty).
    Api(const QUrl& base, const QString& jarPath, QObject* parent = nullptr);
    ~Api() override;

    // The base address an "apiBase" value stands for: https for any host, plain http only
    // for a loopback host (the cookies are secrets), otherwise the built-in address.
    static QUrl resolveBase(const QString& apiBase);
    // Why an "apiBase" value that names an address is refused (plain http to another host,
    // another scheme); nothing for one that may be used, and for one without a scheme, which
    // only leaves the built-in address in force.
    static std::optional<QString> refusedBase(const QString& apiBase);

    // Refuses every request with `why` (the address it would go to was refused), sending
    // nothing; the user is told rather than sent elsewhere.
    void refuse(const QString& why) { m_refusal = why; }
    const std::optional<QString>& refusal() const { return m_refusal; }

    QUrl base() const { return m_base; }
    // Scheme, host and an explicit port of the base address; sent as "Origin".
    QString origin() const;
    bool hasSession() const { return !m_cookies.isEmpty(); }
    const QMap<QString, QString>& cookies() const { return m_cookies; }

    // Time-outs in ms: without progress for `idleMs`, or unfinished after `totalMs`, a
    // request fails as unreachable. Tests shorten them.
    void setTimeouts(int idleMs, int totalMs);

    void currentUser(Callback<std::optional<AccountUser>> done);
    void signIn(const QString& email, const QString& password, Callback<AccountUser> done);
    void signUp(const QString& name, const QString& email, const QString& password,
                Callback<AccountUser> done);
    // Never fails: the jar is empty afterwards whatever the service answered.
    void signOut(std::function<void()> done);
    void assistants(Callback<QList<ConnectedAssistant>> done);
    void disconnectAssistant(const QString& clientId, Callback<QList<ConnectedAssistant>> done);
    void pullAll(Callback<SyncPull> done);
    void pullAiChanges(double since, double notesSince, Callback<AiChanges> done);
    void pushAll(const SyncPush& payload, Callback<Ok> done);
    // Empties the jar and saves it.
    void clearSession();

    // Tells the user when session.json cannot be written (see SaveNotice).
    void setNotifier(Notifier* notifier) { m_saveNotice.setNotifier(notifier); }

private:
    // The body comes in the pieces it arrived in: joining them copies it, which for a large
    // body is left to a worker thread.
    struct Answer {
        QList<QByteArray> pieces;
        qint64 size = 0;
        int status = 0;
        QByteArray body() const;
        // The last piece, or a new one when it is full: one with room to take more of an
        // answer whose cap is `cap`.
        QByteArray& tailWithRoom(qint64 cap);
    };
    using SendDone = std::function<void(const ApiResult<Answer>&)>;

    void send(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
              SendDone done);
    // A request on its way: the answer taken so far and what to do with it.
    struct Transfer {
        Answer answer;
        qint64 cap = 0;
        quint64 generation = 0;
        SendDone done;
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
    template <typename T, typename Decode>
    void json(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
              Decode decode, Callback<T> done);
    void signInOrUp(const QString& path, const QByteArray& body, const QString& fallback,
                    Callback<AccountUser> done);
    // Takes a piece of what has arrived into the answer, decoded; false, once what has arrived
    // comes to more than the cap, decoded, or does not decode.
    static bool take(QNetworkReply* reply, Transfer& transfer);
    // Whether some of what has arrived is still to be taken.
    static bool unread(QNetworkReply* reply, const Transfer& transfer);
    void absorbCookies(QNetworkReply* reply, const QUrl& url);
    void loadJar();
    void saveJar();
    void sessionChanged();

    QUrl m_base;
    QString m_jarPath;
    QNetworkAccessManager* m_network;
    QMap<QString, QString> m_cookies;
    int m_idleTimeoutMs = 20'000;
    int m_totalTimeoutMs = 60'000;
    // Raised by every change of the session the user made, so that a late answer to an
    // earlier request cannot bring back cookies a sign-out removed.
    quint64 m_generation = 0;
    // A link or a folder stood where session.json belongs; it is moved aside before a save.
    bool m_jarInTheWay = false;
    SaveNotice m_saveNotice;
    std::optional<QString> m_refusal;
};
