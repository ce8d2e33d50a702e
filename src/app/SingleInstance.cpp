/*
 * Settles whether this start may run on the data folder or has to hand over and leave. claim()
 * asks the bus first and the lock file second, and keeps what it found in m_registered, m_ownsName
 * and m_lockOutcome, which giveUpName() and the destructor use to undo it. lockedMessage() words
 * the outcome stored by claim(), so it belongs after a Locked result, as askRunningToShow()
 * belongs after AlreadyRunning. The call askRunningToShow() sends arrives at the name's owner as
 * Reopen(), which turns it into a signal.
 */
#include <app/SingleInstance.h>

#include <core/PomodoroStore.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

SingleInstance::SingleInstance(const QDBusConnection& bus, const QString& lockPath, QObject* parent)
    : QObject(parent), m_bus(bus), m_lock(lockPath) {}

SingleInstance::~SingleInstance() {
    if (m_registered)
        m_bus.unregisterObject(objectPath);
}

QString SingleInstance::defaultLockPath() {
    const QString dir = PomodoroStore::supportDir();
    // An empty folder stays empty; adding the name to it would give "/instance.lock" at the root
    // of the file system.
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/instance.lock");
}

bool SingleInstance::hasBus() const {
    return m_bus.isConnected() && m_bus.interface();
}

void SingleInstance::giveUpName() {
    // m_ownsName can be true only after claim() has passed hasBus(), which is what this unchecked
    // use of interface() rests on.
    if (m_ownsName)
        m_bus.interface()->unregisterService(serviceName);
    m_ownsName = false;
    if (m_registered)
        m_bus.unregisterObject(objectPath);
    m_registered = false;
}

SingleInstance::Claim SingleInstance::claim() {
    // The name first: a start on this bus that finds it taken hands over to its owner, which
    // already holds the lock or is about to.
    if (hasBus()) {
        // The object goes up before the name, so a start that sees the name can always call it.
        m_registered =
            m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
        // Without queueing, a taken name is reported at once instead of falling to this start
        // later, when the owner quits.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            m_bus.interface()->registerService(serviceName,
                                               QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement);
        m_ownsName =
            reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
        // An invalid reply means the bus call failed, not that somebody owns the name, so that
        // case goes on to the lock.
        if (!m_ownsName && reply.isValid()) {
            giveUpName();
            return Claim::AlreadyRunning;
        }
    }
    // Then the data folder, whatever the bus said: a program on another bus, or on none,
    // may be using it.
    m_lockOutcome = m_lock.acquire();
    switch (m_lockOutcome) {
    case InstanceLock::Outcome::Taken:
        return Claim::First;
    case InstanceLock::Outcome::Busy:
    case InstanceLock::Outcome::OtherHost:
        // This start is about to end, so a later one must not find the name in its hands.
        giveUpName();
        return Claim::Locked;
    case InstanceLock::Outcome::Unavailable:
        break;
    }
    // With no lock to be had the bus decides alone: owning the name gives First; no bus, or a
    // failed registration, gives NoBus.
    return m_ownsName ? Claim::First : Claim::NoBus;
}

QString SingleInstance::lockedMessage() const {
    const QString folder = QFileInfo(m_lock.path()).absolutePath();
    const QString holder = m_lock.holderPid() > 0
                               ? QStringLiteral(" (process %1)").arg(m_lock.holderPid())
                               : QString();
    // One arg() call fills all four places in a single pass, so a "%2" within a folder name is not
    // taken for a place marker.
    if (m_lockOutcome == InstanceLock::Outcome::OtherHost)
        return QStringLiteral("Larkspan is already running on the computer \"%1\"%2 with the data "
                              "in %3, so this start ends. If it no longer runs there, delete %4 "
                              "and start again.")
            .arg(m_lock.holderHost(), holder, folder, QFileInfo(m_lock.path()).absoluteFilePath());
    const QString why = hasBus()
                            ? QStringLiteral("It is not on this session's bus, so it cannot be "
                                             "asked to show its window, and this start ends.")
                            : QStringLiteral("There is no session bus to ask it to show its "
                                             "window, so this start ends.");
    return tr("Larkspan is already running%1 with the data in %2. %3").arg(holder, folder, why);
}

QString SingleInstance::unansweredMessage() {
    return QStringLiteral("Larkspan is already running, but it did not answer the request to "
                          "show its window.");
}

bool SingleInstance::askRunningToShow(int timeoutMs) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName, objectPath, QStringLiteral("co.ruvek.larkspan"), QStringLiteral("Reopen"));
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call, timeoutMs));
    if (!watcher.isFinished()) {
        QEventLoop loop;
        connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // The timer is a backstop behind the call's own timeout: with 5000 ms it fires at 5100,
        // after the call should have ended with an error.
        QTimer::singleShot(timeoutMs + 100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return watcher.isFinished() && !watcher.isError();
}

// The method name is spelled out as a string in askRunningToShow(); the two must change together.
void SingleInstance::Reopen() {
    Q_EMIT reopenRequested();
}
