#include <account/SessionCookies.h>

#include <core/AtomicFile.h>
#include <core/ModelJson.h>

#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QStringList>

namespace {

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

} // namespace

SessionCookies::SessionCookies(const QString& origin, const QString& path)
    : m_origin(origin), m_path(path) {
    load();
}

QByteArray SessionCookies::header() const {
    QStringList pairs;
    for (auto it = m_cookies.cbegin(); it != m_cookies.cend(); ++it)
        if (headerSafe(it.key()) && headerSafe(it.value()))
            pairs.append(it.key() + QLatin1Char('=') + it.value());
    return pairs.join(QStringLiteral("; ")).toUtf8();
}

void SessionCookies::absorb(const QList<QPair<QByteArray, QByteArray>>& headers, const QUrl& url) {
    QList<QNetworkCookie> cookies;
    for (const auto& [name, value] : headers)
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
        save();
}

void SessionCookies::load() {
    m_cookies.clear();
    if (m_path.isEmpty())
        return;
    // A write cut short by a crash leaves its temporary file behind; nothing will finish it.
    AtomicFile::removeLeftovers(m_path);
    // A link (or anything but a plain file) in the jar's place is neither read nor written
    // through: it is moved aside before the first save, as an unreadable state file is.
    const QFileInfo info(m_path);
    m_inTheWay = info.isSymLink() || (info.exists() && !info.isFile());
    const auto bytes = AtomicFile::read(m_path);
    if (!bytes)
        return;
    const auto value = ModelJson::read(*bytes);
    if (!value || !value->isObject())
        return;
    const QJsonObject root = value->toObject();
    // Cookies belong to the origin that set them: after "apiBase" names another service,
    // the old session is not sent there.
    if (root.value(QStringLiteral("origin")).toString() != m_origin)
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

void SessionCookies::save() {
    if (m_path.isEmpty())
        return;
    QJsonObject cookies;
    for (auto it = m_cookies.cbegin(); it != m_cookies.cend(); ++it)
        cookies.insert(it.key(), it.value());
    const auto bytes = ModelJson::write(
        {{QStringLiteral("origin"), m_origin}, {QStringLiteral("cookies"), cookies}});
    if (!bytes)
        return;
    // The session cookies are secrets: the file is private from its creation on.
    m_saveNotice.write(m_path, *bytes, m_inTheWay);
}

void SessionCookies::clear() {
    sessionChanged();
    m_cookies.clear();
    save();
}
