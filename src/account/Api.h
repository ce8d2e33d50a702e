#pragma once

#include "AccountUser.h"
#include "AiChanges.h"
#include "ApiResult.h"
#include "ConnectedAssistant.h"
#include "Ok.h"
#include "SyncPull.h"
#include "SyncPush.h"

#include <SaveNotice.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The app's only HTTP client: JSON over HTTPS to the Larkspan service, with the service
// session kept as cookies in a jar of its own (saved to session.json). Every operation runs
// on the main thread and answers through its callback there.
class Api : public QObject {
    Q_OBJECT
public:
    // The service's address when the "apiBase" user default gives none that may be used.
    static const QString builtInBase;

    template <typename T> using Callback = std::function<void(const ApiResult<T>&)>;

    // The one client of the program, using "apiBase" and session.json in the support folder.
    static Api& shared();

    // A client for `base` whose jar lives in `jarPath` (none when empty).
    Api(const QUrl& base, const QString& jarPath, QObject* parent = nullptr);
    ~Api() override;

    // The base address an "apiBase" value stands for: https for any host, plain http only
    // for a loopback host (the cookies are secrets), otherwise the built-in address.
    static QUrl resolveBase(const QString& apiBase);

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
    struct Answer {
        QByteArray body;
        int status = 0;
    };
    using SendDone = std::function<void(const ApiResult<Answer>&)>;

    void send(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
              SendDone done);
    void finished(QNetworkReply* reply, quint64 generation, const SendDone& done);
    template <typename T, typename Decode>
    void json(const QByteArray& method, const QString& path, const std::optional<QByteArray>& body,
              Decode decode, Callback<T> done);
    void signInOrUp(const QString& path, const QByteArray& body, const QString& fallback,
                    Callback<AccountUser> done);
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
};
