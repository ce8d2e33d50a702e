#include "DBusNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

DBusNotifier::DBusNotifier(const QDBusConnection& connection) : m_connection(connection) {}

void DBusNotifier::post(const QString& title) {
    if (!m_connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The program plays its own phase-end sound, so the server must stay quiet.
    QVariantMap hints{{QStringLiteral("suppress-sound"), true}};
    // The server finds the program's name and icon through its desktop entry.
    if (const QString entry = QGuiApplication::desktopFileName(); !entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);
    call << QStringLiteral("Larkspan") // app_name
         << uint(0)                    // replaces_id: always a new notification
         << QString()                  // app_icon
         << title                      // summary
         << QString()                  // body
         << QStringList()              // actions
         << hints << int(-1);          // expire_timeout: the server's default
    // Nobody waits for the reply: no server, a refusal or a slow server all end up dropped.
    m_connection.asyncCall(call);
}
