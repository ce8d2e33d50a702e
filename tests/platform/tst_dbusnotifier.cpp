#include "fakes/FakeNotificationServer.h"

#include <platform/DBusNotifier.h>
#include <platform/InstalledIcon.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");

} // namespace

class DBusNotifierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    }
    void init() {
        // Whatever goes wrong must stay quiet.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }

    void cleanup() {
        // Also after a failed check, so the next test starts without a server.
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
    }

    void postsTitleOnlyNotification() {
        // The server gets its own connection, as a separate process would have: the
        // notifier's call then really travels through the bus.
        QDBusConnection server =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
        FakeNotificationServer fake;
        QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                      QDBusConnection::ExportAllSlots));
        QVERIFY(server.registerService(serviceName));

        DBusNotifier notifier;
        QElapsedTimer elapsed;
        elapsed.start();
        notifier.post(QStringLiteral("Break time"));
        // The server is served by this thread's event loop, so a call that waited for its
        // answer would sit out the whole D-Bus timeout (25 s) here.
        QVERIFY2(elapsed.elapsed() < 5000, "post() waited for the server");
        QVERIFY(fake.calls.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(fake.calls.size(), 1, 2000);

        const FakeNotificationServer::Call& call = fake.calls.first();
        QCOMPARE(call.appName, QStringLiteral("Larkspan"));
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.summary, QStringLiteral("Break time"));
        QCOMPARE(call.body, QString());
        QCOMPARE(call.icon, QString());
        QCOMPARE(call.actions, QStringList());
        QCOMPARE(call.hints.keys(), QStringList{QStringLiteral("suppress-sound")});
        QCOMPARE(call.hints.value(QStringLiteral("suppress-sound")).metaType(),
                 QMetaType::fromType<bool>());
        QCOMPARE(call.hints.value(QStringLiteral("suppress-sound")).toBool(), true);
        QCOMPARE(call.timeout, -1);

        // Every post is a notification of its own.
        notifier.post(QStringLiteral("Focus"));
        QTRY_COMPARE_WITH_TIMEOUT(fake.calls.size(), 2, 2000);
        QCOMPARE(fake.calls.last().summary, QStringLiteral("Focus"));
        QCOMPARE(fake.calls.last().replacesId, 0u);

        // The server learns the program's desktop entry, for its name and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("co.ruvek.larkspan"));
        notifier.post(QStringLiteral("Focus"));
        QTRY_COMPARE_WITH_TIMEOUT(fake.calls.size(), 3, 2000);
        QCOMPARE(fake.calls.last().hints.value(QStringLiteral("desktop-entry")),
                 QVariant(QStringLiteral("co.ruvek.larkspan")));
        // Also as the icon's name, for servers that never read the hint.
        QCOMPARE(fake.calls.last().icon, QStringLiteral("co.ruvek.larkspan"));
        QGuiApplication::setDesktopFileName(QString());
    }

    // The installed icon as a file, found in the first data folder that has it.
    void installedIconFile_data() {
        QTest::addColumn<QStringList>("files"); // made in the data folders "a" and "b"
        QTest::addColumn<QString>("found");
        const QString png = QStringLiteral("/icons/hicolor/128x128/apps/co.ruvek.larkspan.png");
        const QString svg = QStringLiteral("/icons/hicolor/scalable/apps/co.ruvek.larkspan.svg");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("png") << QStringList{"a" + png} << "a" + png;
        QTest::newRow("svg alone") << QStringList{"a" + svg} << "a" + svg;
        QTest::newRow("png before svg") << QStringList{"a" + svg, "a" + png} << "a" + png;
        QTest::newRow("first folder first") << QStringList{"b" + png, "a" + svg} << "a" + svg;
        QTest::newRow("another size only")
            << QStringList{QStringLiteral("a/icons/hicolor/64x64/apps/co.ruvek.larkspan.png")}
            << QString();
    }
    void installedIconFile() {
        QFETCH(QStringList, files);
        QFETCH(QString, found);
        QTemporaryDir dir;
        for (const QString& file : files) {
            QVERIFY(QDir(dir.path()).mkpath(QFileInfo(file).path()));
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QStringList dirs{dir.filePath(QStringLiteral("a")),
                               dir.filePath(QStringLiteral("b"))};
        QCOMPARE(InstalledIcon::find(QStringLiteral("co.ruvek.larkspan"), dirs),
                 found.isEmpty() ? QString() : dir.filePath(found));
        QCOMPARE(InstalledIcon::find(QStringLiteral("../co.ruvek.larkspan"), dirs), QString());
    }

    // A server that reads no desktop entry gets the installed icon's file.
    void sendsTheInstalledIconFile() {
        QDBusConnection server =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
        FakeNotificationServer fake;
        QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                      QDBusConnection::ExportAllSlots));
        QVERIFY(server.registerService(serviceName));
        QTemporaryDir home;
        const QString icon =
            home.filePath(QStringLiteral("icons/hicolor/128x128/apps/co.ruvek.larkspan.png"));
        QVERIFY(QDir().mkpath(QFileInfo(icon).path()));
        QFile file(icon);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        QGuiApplication::setDesktopFileName(QStringLiteral("co.ruvek.larkspan"));
        DBusNotifier notifier;
        notifier.post(QStringLiteral("Focus"));
        QGuiApplication::setDesktopFileName(QString());
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        QTRY_COMPARE_WITH_TIMEOUT(fake.calls.size(), 1, 2000);
        QCOMPARE(fake.calls.first().icon, icon);
        QCOMPARE(fake.calls.first().hints.value(QStringLiteral("desktop-entry")),
                 QVariant(QStringLiteral("co.ruvek.larkspan")));
    }

    void withoutServerNothingHappens() {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(serviceName).value(), 2000);

        DBusNotifier notifier;
        notifier.post(QStringLiteral("Focus"));
        notifier.post(QStringLiteral("Break time"));
        // The bus answers "no such service"; nobody listens, nothing is printed.
        QTest::qWait(50);
    }

    void withoutBusNothingHappens() {
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/larkspan-bus"), QStringLiteral("none"));
        QVERIFY(!none.isConnected());
        DBusNotifier notifier(none);
        notifier.post(QStringLiteral("Focus"));
        QTest::qWait(20);
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(DBusNotifierTest)
#include "tst_dbusnotifier.moc"
