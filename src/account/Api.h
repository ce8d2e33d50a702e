#pragma once

#include <account/AccountUser.h>
#include <account/AiChanges.h>
#include <account/ApiResult.h>
#include <account/ConnectedAssistant.h>
#include <account/Ok.h>
#include <account/ServiceTransport.h>
#include <account/SessionCookies.h>
#include <account/SyncPull.h>
#include <account/SyncPush.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Notifier;
class QNetworkAccessManager;
class QNetworkReply;
class UserDefaults;

// The app's only client of the Larkspan service: its endpoints (sign-in, the session, the
// assistants, sync), each a JSON body out and a record read strictly back, over HTTPS. The
// bytes travel through a ServiceTransport; the session lives in SessionCookies, saved to
// session.json. Every operation runs on the main thread and answers through its callback
// there.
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
    void refuse(const QString& why);
    const std::optional<QString>& refusal() const;

    QUrl base() const { return m_base; }
    // Scheme, host and an explicit port of the base address; sent as "Origin".
    QString origin() const;
    bool hasSession() const { return !m_cookies.isEmpty(); }
    const QMap<QString, QString>& cookies() const { return m_cookies.cookies(); }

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
    void setNotifier(Notifier* notifier);

private:
    void send(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
              ServiceTransport::Done done);
    template <typename T, typename Decode>
    void json(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
              Decode decode, Callback<T> done);
    void signInOrUp(const QString& path, const QByteArray& body, const QString& fallback,
                    Callback<AccountUser> done);

    QUrl m_base;
    SessionCookies m_cookies;
    ServiceTransport* m_transport;
};
