#include <SingleInstance.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Two starts of the program, each on a connection of its own to the same session bus.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    static QDBusConnection connect(const QString& name) {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }

private Q_SLOTS:
    void secondStartShowsTheFirstOnesWindow() {
        QDBusConnection firstBus = connect(QStringLiteral("first"));
        QDBusConnection secondBus = connect(QStringLiteral("second"));
        QVERIFY(firstBus.isConnected());

        SingleInstance first(firstBus);
        int reopened = 0;
        first.onReopen = [&] { ++reopened; };
        QCOMPARE(first.claim(), SingleInstance::Claim::First);

        SingleInstance second(secondBus);
        int secondReopened = 0;
        second.onReopen = [&] { ++secondReopened; };
        QCOMPARE(second.claim(), SingleInstance::Claim::AlreadyRunning);
        QVERIFY(second.askRunningToShow(3000));
        QCOMPARE(reopened, 1);
        QCOMPARE(secondReopened, 0);

        // The name stays with the first.
        SingleInstance third(secondBus);
        QCOMPARE(third.claim(), SingleInstance::Claim::AlreadyRunning);

        firstBus.interface()->unregisterService(SingleInstance::serviceName);
        QDBusConnection::disconnectFromBus(QStringLiteral("first"));
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    }

    void askingWithNobodyRunningFails() {
        QDBusConnection bus = connect(QStringLiteral("alone"));
        SingleInstance alone(bus);
        QVERIFY(!alone.askRunningToShow(1000));
        QDBusConnection::disconnectFromBus(QStringLiteral("alone"));
    }

    void noBusRunsAlone() {
        SingleInstance detached(QDBusConnection(QStringLiteral("not connected")));
        QCOMPARE(detached.claim(), SingleInstance::Claim::NoBus);
    }

    // Without a bus the lock file decides: the first start holds it, a second is refused
    // and told who holds it, a start after the first has gone runs. Where no lock can be
    // made, nobody is kept from running.
    void withoutABusTheLockDecides() {
        QTemporaryDir dir;
        const QString lock = dir.filePath(QStringLiteral("instance.lock"));
        const QDBusConnection none(QStringLiteral("not connected"));
        {
            SingleInstance first(none, lock);
            QCOMPARE(first.claim(), SingleInstance::Claim::First);
            SingleInstance second(none, lock);
            QCOMPARE(second.claim(), SingleInstance::Claim::Locked);
            QCOMPARE(second.lockedMessage(),
                     QStringLiteral("Larkspan is already running (process %1) with the data in "
                                    "%2. There is no session bus to ask it to show its window, "
                                    "so this start ends.")
                         .arg(QCoreApplication::applicationPid())
                         .arg(dir.path()));
        }
        SingleInstance after(none, lock);
        QCOMPARE(after.claim(), SingleInstance::Claim::First);
        SingleInstance nowhere(none, dir.filePath(QStringLiteral("missing/instance.lock")));
        QCOMPARE(nowhere.claim(), SingleInstance::Claim::NoBus);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
