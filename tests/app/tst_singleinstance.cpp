#include <SingleInstance.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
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
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
