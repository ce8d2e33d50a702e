#include <platform/A11yBusStatus.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

namespace {

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");

// The accessibility bus launcher's status object, with values the test sets.
class FakeStatus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled MEMBER isEnabled)
    Q_PROPERTY(bool ScreenReaderEnabled MEMBER screenReaderEnabled)
public:
    bool isEnabled = false;
    bool screenReaderEnabled = false;
};

// Announces a change of the status from `from`, as the launcher does.
void announce(QDBusConnection from, const QVariantMap& changed) {
    QDBusMessage signal =
        QDBusMessage::createSignal(busPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.a11y.Status") << changed << QStringList();
    from.send(signal);
}

// Hears the launcher's announcements on the program's own connection, after the program's
// listener: once it has heard the marker, everything announced before it has been handled.
class MarkerSpy : public QObject {
    Q_OBJECT
public:
    bool seen = false;
public Q_SLOTS:
    void announced(const QString&, const QVariantMap& changed, const QStringList&) {
        seen = seen || changed.contains(QStringLiteral("Marker"));
    }
};

} // namespace

// Whether a screen reader wants programs on the accessibility bus, as the bus launcher tells
// it: read when the launcher is there or appears, then followed through the changes it
// announces, taken from the announcement itself, heard from the launcher only.
class A11yBusStatusTest : public QObject {
    Q_OBJECT
    QDBusConnection launcher{QString()};
    QDBusConnection stranger{QString()};
    FakeStatus status;

private Q_SLOTS:
    void initTestCase() {
        launcher = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                 QStringLiteral("fake-a11y-launcher"));
        stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                 QStringLiteral("fake-a11y-stranger"));
        if (!launcher.isConnected())
            QSKIP("no session bus");
        QVERIFY(launcher.registerObject(busPath, &status, QDBusConnection::ExportAllProperties));
    }
    void cleanup() { launcher.unregisterService(busService); }

    // `changes` are announced in turn, each as "Name=true" or "Name=text"; `heard` is what
    // the program was told, in order.
    void followsTheLauncher_data() {
        QTest::addColumn<bool>("onAtStart");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("fromStranger");
        QTest::addColumn<QList<bool>>("heard");
        QTest::newRow("off at start") << false << QStringList() << false << QList<bool>{false};
        QTest::newRow("on at start") << true << QStringList() << false << QList<bool>{true};
        QTest::newRow("Orca switches accessibility on")
            << false << QStringList{"IsEnabled=true"} << false << QList<bool>{false, true};
        QTest::newRow("a screen reader is enabled")
            << false << QStringList{"ScreenReaderEnabled=true"} << false
            << QList<bool>{false, true};
        QTest::newRow("on, then off again")
            << false << QStringList{"IsEnabled=true", "IsEnabled=false"} << false
            << QList<bool>{false, true, false};
        QTest::newRow("only a boolean counts")
            << false << QStringList{"IsEnabled=yes"} << false << QList<bool>{false};
        QTest::newRow("only the launcher is heard")
            << false << QStringList{"IsEnabled=true"} << true << QList<bool>{false};
    }
    void followsTheLauncher() {
        QFETCH(bool, onAtStart);
        QFETCH(QStringList, changes);
        QFETCH(bool, fromStranger);
        QFETCH(QList<bool>, heard);
        status.isEnabled = onAtStart;
        status.screenReaderEnabled = false;
        QVERIFY(launcher.registerService(busService));
        A11yBusStatus watched(QDBusConnection::sessionBus());
        QList<bool> told;
        watched.setOnChange([&](bool on) { told << on; });
        QTRY_VERIFY(watched.on().has_value());
        MarkerSpy marker;
        QVERIFY(QDBusConnection::sessionBus().connect(
            busService, busPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"), &marker,
            SLOT(announced(QString, QVariantMap, QStringList))));
        for (const QString& change : changes) {
            const QString name = change.section(QLatin1Char('='), 0, 0);
            const QString value = change.section(QLatin1Char('='), 1);
            const QVariant v = value == QLatin1String("true")    ? QVariant(true)
                               : value == QLatin1String("false") ? QVariant(false)
                                                                 : QVariant(value);
            announce(fromStranger ? stranger : launcher, {{name, v}});
        }
        // A last announcement from the launcher marks the end: all before it has come.
        announce(launcher, {{QStringLiteral("Marker"), true}});
        QTRY_VERIFY(marker.seen);
        QCOMPARE(told, heard);
    }

    // A launcher that comes after the program is read as it appears.
    void readsALauncherThatComesLater() {
        A11yBusStatus watched(QDBusConnection::sessionBus());
        QList<bool> told;
        watched.setOnChange([&](bool on) { told << on; });
        QVERIFY(!watched.on().has_value());
        status.isEnabled = true;
        QVERIFY(launcher.registerService(busService));
        QTRY_COMPARE(told, QList<bool>{true});
    }
};

QTEST_GUILESS_MAIN(A11yBusStatusTest)
#include "tst_a11ybusstatus.moc"
