#pragma once

#include <core/Notifier.h>

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>

#include <vector>

// Shows notifications through the desktop's notification server
// (org.freedesktop.Notifications). The call is sent without waiting for an answer; with no
// session bus or no server on it the notification is dropped without a word. Calls still on
// their way when the notifier goes are waited for, briefly, so a notice posted as the program
// quits (a failed last save) still reaches the server.
class DBusNotifier final : public Notifier {
public:
    // The default session bus is looked up here, so make it after the application object.
    explicit DBusNotifier(const QDBusConnection& connection = QDBusConnection::sessionBus());

    ~DBusNotifier() override;

    void post(const QString& title) override;

private:
    QDBusConnection m_connection;
    std::vector<QDBusPendingCall> m_pending;
    // The icon file found for the desktop id last used, looked for once per id.
    QString m_iconEntry;
    QString m_iconFile;
};
