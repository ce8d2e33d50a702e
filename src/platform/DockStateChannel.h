#pragma once

#include <QDBusConnection>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;

// The docking state exchanged with the sibling program as a broadcast signal on the session
// bus: this program posts its state; the sibling's state is taken only from the owner of
// the sibling's bus name, and the sibling leaving the bus counts as it quitting.
class DockStateChannel : public QObject {
    Q_OBJECT
public:
    static inline const QString path = QStringLiteral("/co/ruvek/slotmesh");
    static inline const QString interface = QStringLiteral("co.ruvek.slotmesh");
    static inline const QString member = QStringLiteral("state");
    static inline const QString siblingService = QStringLiteral("co.ruvek.tacklet");

    using Info = QMap<QString, QString>;

    explicit DockStateChannel(QDBusConnection bus = QDBusConnection::sessionBus(),
                              QObject* parent = nullptr);

    void post(const Info& info);
    // The sibling's process, when its name is on the bus.
    std::optional<qint64> siblingPid() const;

    // A state from the sibling; its values are not checked here.
    std::function<void(const Info&)> onPeerState;
    // The sibling left the bus.
    std::function<void()> onPeerGone;

private Q_SLOTS:
    void received(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
};
