#pragma once

#include "Notifier.h"

#include <QDBusConnection>

// Shows notifications through the desktop's notification server
// (org.freedesktop.Notifications). The call is sent without waiting for an answer; with no
// session bus or no server on it the notification is dropped without a word.
class DBusNotifier final : public Notifier {
public:
    // The default session bus is looked up here, so make it after the application object.
    explicit DBusNotifier(const QDBusConnection& connection = QDBusConnection::sessionBus());

    void post(const QString& title) override;

private:
    QDBusConnection m_connection;
};
