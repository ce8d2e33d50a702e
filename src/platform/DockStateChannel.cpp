#include "DockStateChannel.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>

DockStateChannel::DockStateChannel(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    qDBusRegisterMetaType<Info>();
    if (!m_bus.isConnected())
        return;
    // Naming the service makes the bus deliver only what its current owner sends.
    m_bus.connect(siblingService, path, interface, member, this, SLOT(received(QDBusMessage)));
    m_watcher = new QDBusServiceWatcher(siblingService, m_bus,
                                        QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (onPeerGone)
            onPeerGone();
    });
}

void DockStateChannel::post(const Info& info) {
    if (!m_bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
    signal << QVariant::fromValue(info);
    m_bus.send(signal);
}

std::optional<qint64> DockStateChannel::siblingPid() const {
    if (!m_bus.isConnected() || !m_bus.interface())
        return std::nullopt;
    const QDBusReply<uint> pid = m_bus.interface()->servicePid(siblingService);
    if (!pid.isValid())
        return std::nullopt;
    return qint64(pid.value());
}

void DockStateChannel::received(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() != 1 || !args.first().canConvert<QDBusArgument>())
        return;
    const QDBusArgument arg = args.first().value<QDBusArgument>();
    if (arg.currentSignature() != QStringLiteral("a{ss}"))
        return;
    Info info;
    arg >> info;
    if (onPeerState)
        onPeerState(info);
}
