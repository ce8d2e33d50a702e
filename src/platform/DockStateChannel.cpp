/*
 * Broadcasts this program's state and passes on the sibling's, with the owner of the sibling's bus
 * name deciding whose signals count. The constructor subscribes to the signal and to owner changes
 * before it asks for the present owner, so no change falls in between. Every known owner goes
 * through ownerChanged(), which starts a new generation, forgets the old process id and asks for
 * the new one. Answers are matched against the generation they were asked in.
 */
#include <platform/DockStateChannel.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {

QDBusMessage busCall(const QString& method, const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), method);
    call << name;
    return call;
}

} // namespace

DockStateChannel::DockStateChannel(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // post() sends the map inside a QVariant, which Qt D-Bus can marshal only once the type is
    // registered.
    qDBusRegisterMetaType<Info>();
    if (!m_bus.isConnected())
        return;
    // Taken from any sender and checked against the owner known here: naming the service
    // instead would make Qt ask the bus for its owner and wait for the answer.
    m_bus.connect(QString(), path, interface, member, this, SLOT(received(QDBusMessage)));
    m_watcher = new QDBusServiceWatcher(siblingService, m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                // Runs before onPeerGone, so the callback already finds siblingPid() empty.
                ownerChanged(newOwner);
                // A name passing straight from one owner to another has both names set and does
                // not count as leaving.
                if (!oldOwner.isEmpty() && newOwner.isEmpty() && onPeerGone)
                    onPeerGone();
            });
    askOwner();
}

void DockStateChannel::post(const Info& info) {
    if (!m_bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
    signal << QVariant::fromValue(info);
    m_bus.send(signal);
}

void DockStateChannel::ownerChanged(const QString& owner) {
    // Raised before askPid() captures it: a question sent in generation 3 no longer matches once
    // this makes it 4.
    ++m_ownerGeneration;
    m_owner = owner;
    m_siblingPid.reset();
    if (!owner.isEmpty())
        askPid(owner);
}

void DockStateChannel::askOwner() {
    // If the watcher reports a change before this answer arrives, the generation has moved on and
    // the older answer is ignored.
    const quint64 generation = m_ownerGeneration;
    auto* answer = new QDBusPendingCallWatcher(
        m_bus.asyncCall(busCall(QStringLiteral("GetNameOwner"), siblingService)), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QString> owner = *call;
                // An error means no owner; the watcher reports any owner that comes later.
                if (generation == m_ownerGeneration && owner.isValid())
                    ownerChanged(owner.value());
            });
}

void DockStateChannel::askPid(const QString& owner) {
    const quint64 generation = m_ownerGeneration;
    auto* answer = new QDBusPendingCallWatcher(
        m_bus.asyncCall(busCall(QStringLiteral("GetConnectionUnixProcessID"), owner)), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<uint> pid = *call;
                if (generation == m_ownerGeneration && pid.isValid())
                    m_siblingPid = qint64(pid.value());
            });
}

void DockStateChannel::received(const QDBusMessage& message) {
    // Anyone may send this signal; only the owner of the sibling's name speaks for it.
    if (m_owner.isEmpty() || message.service() != m_owner)
        return;
    const QList<QVariant> args = message.arguments();
    if (args.size() != 1 || !args.first().canConvert<QDBusArgument>())
        return;
    const QDBusArgument arg = args.first().value<QDBusArgument>();
    // The signature is compared before extraction, since the stream operator expects exactly this
    // map type.
    if (arg.currentSignature() != QStringLiteral("a{ss}"))
        return;
    Info info;
    arg >> info;
    if (onPeerState)
        onPeerState(info);
}
