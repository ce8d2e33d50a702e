#include <platform/DBusNotifier.h>

#include <platform/InstalledIcon.h>

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace {
// How long a notice may take to be delivered when the program is quitting.
constexpr int deliveryTimeoutMs = 2000;
} // namespace

DBusNotifier::DBusNotifier(const QDBusConnection& connection) : m_connection(connection) {}

DBusNotifier::~DBusNotifier() {
    // The bus writes from a thread of its own, which ends with the process: without this wait
    // the last notice can be lost at quit.
    for (QDBusPendingCall& call : m_pending)
        call.waitForFinished();
}

void DBusNotifier::post(const QString& title) {
    if (!m_connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The program plays its own phase-end sound, so the server must stay quiet.
    QVariantMap hints{{QStringLiteral("suppress-sound"), true}};
    // The server finds the program's name and icon through its desktop entry. Some servers
    // (dunst) never read that hint and take the icon only from app_icon: the installed icon's
    // file, which they show wherever it was installed, else the desktop id, which is also
    // the name of the theme icon.
    const QString entry = QGuiApplication::desktopFileName();
    if (!entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);
    if (entry != m_iconEntry) {
        m_iconEntry = entry;
        m_iconFile = InstalledIcon::find(entry);
    }
    call << QStringLiteral("Larkspan")                  // app_name
         << uint(0)                                     // replaces_id: always a new one
         << (m_iconFile.isEmpty() ? entry : m_iconFile) // app_icon
         << title                                       // summary
         << QString()                                   // body
         << QStringList()                               // actions
         << hints << int(-1);                           // expire_timeout: the server's default
    // Nothing waits for the reply while the program runs: no server, a refusal or a slow server
    // all end up dropped.
    std::erase_if(m_pending, [](const QDBusPendingCall& c) { return c.isFinished(); });
    m_pending.push_back(m_connection.asyncCall(call, deliveryTimeoutMs));
}
