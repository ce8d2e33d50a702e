#include "SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>

SingleInstance::SingleInstance(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {}

SingleInstance::~SingleInstance() {
    if (m_registered)
        m_bus.unregisterObject(objectPath);
}

SingleInstance::Claim SingleInstance::claim() {
    if (!m_bus.isConnected() || !m_bus.interface())
        return Claim::NoBus;
    // The object goes up before the name, so a start that sees the name can always call it.
    m_registered = m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return Claim::First;
    if (m_registered) {
        m_bus.unregisterObject(objectPath);
        m_registered = false;
    }
    if (!reply.isValid())
        return Claim::NoBus;
    return Claim::AlreadyRunning;
}

bool SingleInstance::askRunningToShow(int timeoutMs) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName, objectPath, QStringLiteral("co.ruvek.larkspan"), QStringLiteral("Reopen"));
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call, timeoutMs));
    if (!watcher.isFinished()) {
        QEventLoop loop;
        connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs + 100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return watcher.isFinished() && !watcher.isError();
}

void SingleInstance::Reopen() {
    if (onReopen)
        onReopen();
}
