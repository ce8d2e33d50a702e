#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

// One running program per user: the first start owns a name on the session bus, a later
// start asks that one to show its window and then leaves. Without a session bus every start
// runs on its own.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "co.ruvek.larkspan")
public:
    static inline const QString serviceName = QStringLiteral("co.ruvek.larkspan");
    static inline const QString objectPath = QStringLiteral("/co/ruvek/larkspan");

    enum class Claim { First, AlreadyRunning, NoBus };

    explicit SingleInstance(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the name, or finds it held by a running program.
    Claim claim();
    // Asks the running program to show its main window and waits for its answer, at most
    // `timeoutMs`. True when it answered.
    bool askRunningToShow(int timeoutMs = 5000);

    // Runs when another start asked this one to show its window.
    std::function<void()> onReopen;

public Q_SLOTS:
    Q_SCRIPTABLE void Reopen();

private:
    QDBusConnection m_bus;
    bool m_registered = false;
};
