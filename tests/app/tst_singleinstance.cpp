/*
 * Checks how a start of the program learns whether another one is already running, and what it
 * does then. With a session bus, claim() is decided by who owns the service name, and a later
 * start can ask the owner to show its window. Without one, a lock file decides if a path was
 * given. All the instances live in this one process, so separate bus connections or separate lock
 * objects play the separate starts, and each test must give back the name or lock it took.
 */
#include <app/SingleInstance.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// Two starts of the program, each on a connection of its own to the same session bus.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    static QDBusConnection connect(const QString& name) {
        // Each new name opens a connection of its own, which the bus sees as a separate client.
        // The shared QDBusConnection::sessionBus() would make both starts the same owner.
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }

private Q_SLOTS:
    void secondStartShowsTheFirstOnesWindow() {
        QDBusConnection firstBus = connect(QStringLiteral("first"));
        QDBusConnection secondBus = connect(QStringLiteral("second"));
        QVERIFY(firstBus.isConnected());

        // The order matters: the first must hold the name before the second claims it, or the
        // roles would swap.
        SingleInstance first(firstBus);
        int reopened = 0;
        QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopened; });
        QCOMPARE(first.claim(), SingleInstance::Claim::First);

        SingleInstance second(secondBus);
        int secondReopened = 0;
        QObject::connect(&second, &SingleInstance::reopenRequested, [&] { ++secondReopened; });
        QCOMPARE(second.claim(), SingleInstance::Claim::AlreadyRunning);
        QVERIFY(second.askRunningToShow(3000));
        QCOMPARE(reopened, 1);
        // The request must reach only the owner of the name, not come back to the one that asked.
        QCOMPARE(secondReopened, 0);

        // The name stays with the first.
        SingleInstance third(secondBus);
        QCOMPARE(third.claim(), SingleInstance::Claim::AlreadyRunning);

        // Qt keeps named connections for the whole process, so the name is released and the
        // connections closed by hand. Otherwise the next test would find an owner still there.
        firstBus.interface()->unregisterService(SingleInstance::serviceName);
        QDBusConnection::disconnectFromBus(QStringLiteral("first"));
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    }

    // Relies on no one on the session bus owning the service name, so a copy of the program
    // running on the same bus would make this fail.
    void askingWithNobodyRunningFails() {
        QDBusConnection bus = connect(QStringLiteral("alone"));
        SingleInstance alone(bus);
        QVERIFY(!alone.askRunningToShow(1000));
        QDBusConnection::disconnectFromBus(QStringLiteral("alone"));
    }

    void noBusRunsAlone() {
        // A QDBusConnection made from a name that was never connected is a disconnected one. With
        // no lock path either, there is nothing to decide by.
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
            // The inner scope ends the life of the first, which frees the lock for the start after
            // it.
            SingleInstance first(none, lock);
            QCOMPARE(first.claim(), SingleInstance::Claim::First);
            // The lock keeps out a second holder even within the same process, so the message
            // names this test's own process id.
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
        // The directory "missing" does not exist, so no lock file can be created there and the
        // result is NoBus rather than Locked.
        SingleInstance nowhere(none, dir.filePath(QStringLiteral("missing/instance.lock")));
        QCOMPARE(nowhere.claim(), SingleInstance::Claim::NoBus);
    }

    // What may stand at the lock's place. Only a lock that a live process of this host holds
    // keeps a start out; a lock of another host is left alone and the user told what to do.
    // Nothing is ever written through a link.
    void whatTheLockFileHolds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "empty" << false;
        QTest::newRow("garbage") << "garbage" << false;
        QTest::newRow("dangling link") << "dangling" << false;
        QTest::newRow("link to another file") << "link" << false;
        QTest::newRow("other host") << "other host" << true;
        QTest::newRow("live process") << "live" << true;
        QTest::newRow("dead process") << "dead" << false;
    }
    void whatTheLockFileHolds() {
        QFETCH(QString, kind);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString lock = dir.filePath(QStringLiteral("instance.lock"));
        const QString target = dir.filePath(QStringLiteral("elsewhere"));
        const QByteArray precious = "what the link points to\n";
        // A QVERIFY in here returns from the lambda only, so after a failure the test body still
        // goes on. The file is flushed and closed as f goes out of scope.
        auto write = [&](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        // Declared outside the branches so that in the "live" case the lock stays held until the
        // test ends. Constructing it creates no file; only tryLock() does.
        QLockFile held(lock);
        if (kind == "empty")
            write(lock, {});
        else if (kind == "garbage")
            write(lock, "\x01\xff not a lock at all");
        else if (kind == "dangling")
            QVERIFY(QFile::link(target, lock));
        else if (kind == "link") {
            write(target, precious);
            QVERIFY(QFile::link(target, lock));
        } else if (kind == "other host")
            write(lock, "4242\nlarkspan\nother-host.example\n");
        else if (kind == "live")
            QVERIFY(held.tryLock(0));
        else if (kind == "dead") {
            QProcess gone;
            gone.start(QStringLiteral("true"), {});
            QVERIFY(gone.waitForFinished());
            write(lock, QByteArray::number(gone.processId()) + "\nlarkspan\n" + host + "\n");
        }

        const QDBusConnection none(QStringLiteral("not connected"));
        SingleInstance start(none, lock);
        QCOMPARE(start.claim(),
                 refused ? SingleInstance::Claim::Locked : SingleInstance::Claim::First);
        // The process id and the host come from the first and third lines of the file written
        // above.
        if (kind == "other host")
            QCOMPARE(start.lockedMessage(),
                     QStringLiteral("Larkspan is already running on the computer "
                                    "\"other-host.example\" (process 4242) with the data in %1, "
                                    "so this start ends. If it no longer runs there, delete %2 "
                                    "and start again.")
                         .arg(dir.path(), lock));
        if (kind == "live")
            QVERIFY2(start.lockedMessage().contains(
                         QStringLiteral("(process %1)").arg(QCoreApplication::applicationPid())),
                     qPrintable(start.lockedMessage()));
        // Where a link stood at the lock's path, it must be gone after the claim.
        QCOMPARE(QFileInfo(lock).isSymLink(), false);
        if (kind == "link") {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), precious);
        }
        // Opening the dangling link for writing would have created its target.
        if (kind == "dangling")
            QVERIFY(!QFileInfo::exists(target));
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
