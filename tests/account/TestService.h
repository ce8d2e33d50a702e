#pragma once

#include <account/AiTaskChange.h>
#include <account/ConnectedAssistant.h>
#include <account/NoteChange.h>
#include <core/Note.h>
#include <core/PriorityTask.h>
#include <core/SessionLogEntry.h>
#include <core/Settings.h>

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>
#include <QUrlQuery>

#include <atomic>
#include <optional>

// A small stand-in for the Larkspan service on 127.0.0.1 (a free port), spoken to over real
// HTTP. It keeps users with a cookie session and one synced state per user, records every
// request, and can answer with a scripted reply, hold a reply back, redirect, and expire
// every session.
class TestService : public QAbstractHttpServer {
    Q_OBJECT
public:
    static const QByteArray cookieName;

    struct Request {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QString route; // the path, or "sync:" and the op for the sync endpoint

        bool hasHeader(const QByteArray& name) const;
        QByteArray header(const QByteArray& name) const;
        QJsonObject json() const;
    };

    struct Reply {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Sent as it stands instead of an answer made from the fields above.
        QByteArray raw = {};
        // After the headers, chunks of this body without end, until the client goes away.
        bool endless = false;
        // Sent once as the first chunk of an endless answer, before `body` repeats.
        QByteArray lead = {};
        // The whole answer goes out this many bytes at a time, one write every `trickleGapMs`
        // (0: as fast as the sender goes), each its own segment on the network (0: all at
        // once).
        int trickle = 0;
        int trickleGapMs = 1;
        // After the status line, header lines without end, until the client goes away.
        bool endlessHeaders = false;
    };

    // An endless answer of `piece` over and over, compressed as a "gzip" or "deflate" stream
    // that never ends when `encoding` names one: a few bytes on the wire, without limit once
    // decompressed.
    static Reply endless(const QByteArray& piece, const QByteArray& encoding = {});
    // `data` as a whole "gzip" or "deflate" stream.
    static QByteArray compressed(const QByteArray& data, const QByteArray& encoding);

    // One user's synced state as this service keeps it.
    struct Data {
        QList<Note> notes;
        QStringList deletedNoteIds;
        QList<PriorityTask> tasks;
        QStringList deletedTaskIds;
        QList<SessionLogEntry> log;
        std::optional<Settings> settings;
        double settingsUpdatedAt = 0;
        QList<AiTaskChange> aiTasks;
        QList<NoteChange> aiNotes;
        bool hasAssistant = false;
        QList<ConnectedAssistant> assistants;
        std::optional<double> serverNow; // the clock when unset
        int pushes = 0;
        QJsonObject lastPush;
    };

    struct User {
        QString id;
        QString name;
        QString email;
        QString password;
        Data data;
    };

    explicit TestService(QObject* parent = nullptr);

    quint16 port() const { return m_port; }
    QString origin() const;

    // Every request received, in order.
    QList<Request> requests;
    QList<Request> requestsTo(const QString& route) const;

    QHash<QString, User> users; // by e-mail
    User& addUser(const QString& name, const QString& email, const QString& password);
    User* userById(const QString& id);
    // Signs a user in without a request: the value of a valid session cookie.
    QByteArray sessionFor(const QString& email);
    void expireSessions() { m_sessions.clear(); }
    int sessionCount() const { return int(m_sessions.size()); }

    // The next request to `route` gets `reply` instead of the service's own answer.
    void script(const QString& route, const Reply& reply);
    // The next request to `route` is answered only when released.
    void hold(const QString& route);
    int heldCount() const { return m_held.size(); }
    // Sends every held answer that still has a connection to go to.
    void release();
    // Sends the held answers to requests of `method` ("GET", "DELETE", ...) only.
    void release(const QByteArray& method);
    // Bytes handed to the network for endless answers so far (from any thread).
    qint64 endlessSent() const { return m_endlessSent; }
    // Connections of endless answers that the client has closed (from any thread).
    int endlessEnded() const { return m_endlessEnded; }
    // Trickled answers whose last byte has been written.
    int tricklesSent() const { return m_tricklesSent; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Reply answer(const Request& request);
    Reply sync(const Request& request, User& user);
    User* sessionUser(const Request& request);
    void write(QTcpSocket* socket, const Reply& reply);

    quint16 m_port = 0;
    QHash<QByteArray, QString> m_sessions; // token to e-mail
    QMap<QString, QList<Reply>> m_scripts;
    QStringList m_holds;
    struct Held {
        QPointer<QTcpSocket> socket;
        Reply reply;
        QByteArray method;
    };
    QList<Held> m_held;
    int m_nextId = 1;
    std::atomic<qint64> m_endlessSent = 0;
    std::atomic<int> m_endlessEnded = 0;
    std::atomic<int> m_tricklesSent = 0;
};

// Moves a service onto a thread of its own while it lives, so that it answers (an endless
// answer too) as fast as a server in another process would; it moves back at the end. The
// service is set up before and read after, never while it runs there.
class ServiceThread {
public:
    explicit ServiceThread(TestService& service);
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

private:
    TestService& m_service;
    QThread m_thread;
};
