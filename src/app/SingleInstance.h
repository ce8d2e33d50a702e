#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;

// One running program per user: the first start owns a name on the session bus, a later
// start asks that one to show its window and then leaves. Without a session bus the first
// start holds a lock file in the data folder instead, and a later start, which then has no
// way to reach it, is told so and leaves: two programs saving over each other's notes would
// lose what the first one typed.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "co.ruvek.larkspan")
public:
    static inline const QString serviceName = QStringLiteral("co.ruvek.larkspan");
    static inline const QString objectPath = QStringLiteral("/co/ruvek/larkspan");

    enum class Claim {
        // This start owns the name, or (without a bus) the lock.
        First,
        // A running program owns the name: ask it to show its window.
        AlreadyRunning,
        // No bus, and a running program holds the lock: it cannot be reached.
        Locked,
        // No bus and no lock to be had (no usable data folder): this start runs on its own.
        NoBus,
    };

    // `lockPath` is the lock file taken when there is no bus; empty for none.
    explicit SingleInstance(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                            const QString& lockPath = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // The lock file in the program's data folder; empty when there is no such folder.
    static QString defaultLockPath();

    // Takes the name, or finds it held by a running program; without a bus the same with
    // the lock file.
    Claim claim();
    // What a start that found the lock held tells the user.
    QString lockedMessage() const;
    // Asks the running program to show its main window and waits for its answer, at most
    // `timeoutMs`. True when it answered.
    bool askRunningToShow(int timeoutMs = 5000);

    // Runs when another start asked this one to show its window.
    std::function<void()> onReopen;

public Q_SLOTS:
    Q_SCRIPTABLE void Reopen();

private:
    Claim claimLock();

    QDBusConnection m_bus;
    bool m_registered = false;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
};
