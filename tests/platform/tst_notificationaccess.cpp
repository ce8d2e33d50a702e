/*
 * Checks the answers of DBusNotificationAccess with no server, with a fake one on a second
 * connection, after that one has left, and with no bus at all. The questions go through ask(),
 * which turns the callback into a plain value by running the event loop. The same loop serves the
 * fake, so a check that blocked for its answer could not be served.
 */
#include <platform/DBusNotificationAccess.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QPointer>
#include <QTest>

namespace {

const QString serverName = QStringLiteral("org.freedesktop.Notifications");

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public Q_SLOTS:
    // An empty list is still an answer: a server that offers no capabilities is expected to count
    // as available.
    QStringList GetCapabilities() { return {}; }
};

} // namespace

// Whether a notification server is there, asked of a private session bus.
class NotificationAccessTest : public QObject {
    Q_OBJECT

    // Asks and waits for the answer; it must never come synchronously.
    std::optional<bool> ask(NotificationAccess& access) {
        // Empty means no valid answer: the callback either came during check() or not within 5
        // seconds. It equals neither true nor false, so the caller's comparison fails in both
        // cases. The context is declared after the answer and so destroyed before it, as the
        // callback writes to the answer by reference.
        std::optional<bool> answer;
        QObject context;
        access.check(&context, [&](bool available) { answer = available; });
        if (answer)
            return std::nullopt;
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, 5000))
            return std::nullopt;
        return answer;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    }
    void cleanup() { QDBusConnection::disconnectFromBus(QStringLiteral("server")); }

    void absentThenPresent() {
        DBusNotificationAccess access;
        QCOMPARE(ask(access), std::optional(false));

        QDBusConnection server =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
        FakeNotificationServer fake;
        QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                      QDBusConnection::ExportAllSlots));
        QVERIFY(server.registerService(serverName));
        QCOMPARE(ask(access), std::optional(true));

        QVERIFY(server.unregisterService(serverName));
        // The name is given up on one connection and looked up on another, so the test waits until
        // the bus reports it gone before asking again.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(serverName));
        QCOMPARE(ask(access), std::optional(false));
    }

    void goneContextHearsNothing() {
        DBusNotificationAccess access;
        bool called = false;
        auto* context = new QObject;
        access.check(context, [&](bool) { called = true; });
        // Deleted before the event loop runs again, so the answer is still outstanding when its
        // context goes.
        delete context;
        // A second question answered means the first one's answer has arrived too.
        QCOMPARE(ask(access), std::optional(false));
        QVERIFY(!called);
    }

    void noBusMeansNoServer() {
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/larkspan-bus"), QStringLiteral("none"));
        QVERIFY(!none.isConnected());
        // Even without a connection the answer must be false and come later, not during check(),
        // or ask() would return empty.
        DBusNotificationAccess access(none);
        QCOMPARE(ask(access), std::optional(false));
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(NotificationAccessTest)
#include "tst_notificationaccess.moc"
