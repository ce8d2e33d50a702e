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
//
// Nothing here waits for the bus: a congested bus answers in its own time, and the window
// must go on answering meanwhile. Who owns the sibling's name, and that owner's process,
// are asked for without waiting whenever the owner changes, and kept.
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
    // The sibling's process as the bus last told it: nothing while its name has no owner,
    // or before the bus has answered for a new one.
    std::optional<qint64> siblingPid() const { return m_siblingPid; }

    // A state from the sibling; its values are not checked here.
    std::function<void(const Info&)> onPeerState;
    // The sibling left the bus.
    std::function<void()> onPeerGone;

private Q_SLOTS:
    void received(const QDBusMessage& message);

private:
    // The bus names `owner` (a unique name; empty when there is none) as the sibling's.
    void ownerChanged(const QString& owner);
    // Asks the bus who owns the sibling's name, without waiting.
    void askOwner();
    // Asks the bus for the process behind `owner`, without waiting.
    void askPid(const QString& owner);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    QString m_owner;
    std::optional<qint64> m_siblingPid;
    // Counts owner changes, so an answer about an owner that has since changed is dropped.
    quint64 m_ownerGeneration = 0;
};
