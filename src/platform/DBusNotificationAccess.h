#pragma once

#include <platform/NotificationAccess.h>

#include <QDBusConnection>

// Notifications are available when a server owns org.freedesktop.Notifications on the session
// bus, or when the bus can start one on demand (a server that is only activatable). Both
// questions go to the bus daemon without waiting; no bus means no server.
class DBusNotificationAccess final : public NotificationAccess {
public:
    explicit DBusNotificationAccess(
        const QDBusConnection& connection = QDBusConnection::sessionBus());

    void check(QObject* context, std::function<void(bool available)> answer) override;

private:
    QDBusConnection m_connection;
};
