#include "SingleInstance.h"

#include <PomodoroStore.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

SingleInstance::SingleInstance(const QDBusConnection& bus, const QString& lockPath, QObject* parent)
    : QObject(parent), m_bus(bus), m_lockPath(lockPath) {}

SingleInstance::~SingleInstance() {
    if (m_registered)
        m_bus.unregisterObject(objectPath);
}

QString SingleInstance::defaultLockPath() {
    const QString dir = PomodoroStore::supportDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/instance.lock");
}

SingleInstance::Claim SingleInstance::claimLock() {
    if (m_lockPath.isEmpty())
        return Claim::NoBus;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Held for as long as the program runs; only a holder that is gone frees it early.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Claim::First;
    // A folder where no lock can be made (read-only, say) keeps nobody from running.
    return m_lock->error() == QLockFile::LockFailedError ? Claim::Locked : Claim::NoBus;
}

QString SingleInstance::lockedMessage() const {
    qint64 pid = 0;
    QString host, app;
    const QString holder = m_lock && m_lock->getLockInfo(&pid, &host, &app)
                               ? QStringLiteral(" (process %1)").arg(pid)
                               : QString();
    return QStringLiteral("Larkspan is already running%1 with the data in %2. There is no "
                          "session bus to ask it to show its window, so this start ends.")
        .arg(holder, QFileInfo(m_lockPath).absolutePath());
}

SingleInstance::Claim SingleInstance::claim() {
    if (!m_bus.isConnected() || !m_bus.interface())
        return claimLock();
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
        return claimLock();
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
