#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

// Stands in for the desktop's org.kde.StatusNotifierWatcher, with a host registered, and
// records the items that register. It runs on a connection of its own, as a separate process
// would. A test that includes it lists this header among its sources, so that moc sees it.
class FakeStatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems MEMBER registered)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    // Every service name an item registered, in order.
    QStringList registered;
    // How many registrations to refuse first, as a watcher not ready yet does.
    int refuse = 0;

    // Takes the watcher's name on a new connection `connectionName`; a running watcher that
    // allows it is replaced at once, as a restarting desktop shell does.
    bool start(const QString& connectionName) {
        m_connectionName = connectionName;
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                QDBusConnection::ExportAllSlots |
                                    QDBusConnection::ExportAllProperties))
            return false;
        return bus.interface()->registerService(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                QDBusConnectionInterface::ReplaceExistingService,
                                                QDBusConnectionInterface::AllowReplacement) ==
               QDBusConnectionInterface::ServiceRegistered;
    }
    // Leaves the bus, as a watcher that ends does; also when the fake goes, so that a failed
    // check leaves no watcher behind for the next test.
    void stop() { QDBusConnection::disconnectFromBus(m_connectionName); }
    ~FakeStatusNotifierWatcher() override { stop(); }
    QDBusConnection connection() const { return QDBusConnection(m_connectionName); }

    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) {
        if (refuse > 0) {
            --refuse;
            sendErrorReply(QDBusError::UnknownObject, QStringLiteral("not ready"));
            return;
        }
        registered.append(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    QString m_connectionName;
};
