#pragma once

#include <core/SaveNotice.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

class Notifier;

// The service session, held as the cookies the service set: taken from its answers under
// Qt's RFC 6265 checks, sent back with every request, and kept in a file of their own
// (session.json, private to the user) for the next start. They belong to the origin that set
// them: a file written for another service is not read. Cookies are the keys to the account,
// so nothing here ever logs or shows them.
class SessionCookies {
public:
    // Cookies for `origin`, kept in `path` (in memory only when empty); reads the file.
    SessionCookies(const QString& origin, const QString& path);

    bool isEmpty() const { return m_cookies.isEmpty(); }
    const QMap<QString, QString>& cookies() const { return m_cookies; }
    // The value of a "Cookie" header carrying them all; empty when there is none to send.
    QByteArray header() const;

    // Takes the cookies the answer's "Set-Cookie" lines set for `url`, and saves them.
    void absorb(const QList<QPair<QByteArray, QByteArray>>& headers, const QUrl& url);

    // Raised by every change of the session the user made (a sign-in, sign-up or sign-out):
    // a late answer to a request made before it must not bring back cookies it removed.
    quint64 generation() const { return m_generation; }
    void sessionChanged() { ++m_generation; }
    // Ends the session: raises the generation, empties the jar and saves it.
    void clear();

    // Tells the user when session.json cannot be written (see SaveNotice).
    void setNotifier(Notifier* notifier) { m_saveNotice.setNotifier(notifier); }

private:
    void load();
    void save();

    QString m_origin;
    QString m_path;
    QMap<QString, QString> m_cookies;
    quint64 m_generation = 0;
    // A link or a folder stood where session.json belongs; it is moved aside before a save.
    bool m_inTheWay = false;
    SaveNotice m_saveNotice;
};
