#pragma once

#include <app/InstanceLock.h>

#include <QDBusConnection>
#include <QObject>
#include <QString>

// One running program per data folder. Every start takes a lock file in the data folder,
// whatever session bus it sees, so two starts on two buses (or one without any) never both
// run on the same notes: they would save over each other and lose what the first one typed.
// Where there is a session bus the first start also owns a name on it, and a later start on
// that bus asks the first to show its window and leaves; one that cannot reach the holder of
// the lock says so and leaves.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "co.ruvek.larkspan")
public:
    static inline const QString serviceName = QStringLiteral("co.ruvek.larkspan");
    static inline const QString objectPath = QStringLiteral("/co/ruvek/larkspan");

    enum class Claim {
        // This start owns the lock (or no lock can be made) and the name where there is a bus.
        First,
        // A running program owns the name on this bus: ask it to show its window.
        AlreadyRunning,
        // A running program holds the lock and cannot be reached: say so (lockedMessage()).
        Locked,
        // No bus, and no lock to be had (no usable data folder): this start runs on its own.
        NoBus,
    };

    // `lockPath` is the lock file in the data folder; empty for none.
    explicit SingleInstance(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                            const QString& lockPath = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // The lock file in the program's data folder; empty when there is no such folder.
    static QString defaultLockPath();

    // Takes the name and the lock, or finds them held by a running program.
    Claim claim();
    // What a start that found the lock held tells the user.
    QString lockedMessage() const;
    // What a start tells the user when the running program did not answer its call.
    static QString unansweredMessage();
    // Asks the running program to show its main window and waits for its answer, at most
    // `timeoutMs`. True when it answered.
    bool askRunningToShow(int timeoutMs = 5000);

public Q_SLOTS:
    Q_SCRIPTABLE void Reopen();

Q_SIGNALS:
    // Another start asked this one to show its window.
    void reopenRequested();

private:
    bool hasBus() const;
    void giveUpName();

    QDBusConnection m_bus;
    bool m_registered = false;
    bool m_ownsName = false;
    InstanceLock m_lock;
    InstanceLock::Outcome m_lockOutcome = InstanceLock::Outcome::Unavailable;
};
