/*
 * Checks how a reduced-motion preference becomes the single flag that ReduceMotion exposes, first
 * with a directly driven fake and then over D-Bus. For the D-Bus tests, FakePortal holds the
 * settings and is exported under the desktop portal's own name, so PortalMotionSetting finds it as
 * it would a real one. A test fills the portal's values, calls publish() and only then creates the
 * source, because the first answers come from what is stored by then. Replies and change signals
 * arrive through the event loop, hence the waits before each check.
 */
#include <design/motion/ReduceMotion.h>
#include <fakes/FakeMotionSetting.h>
#include <platform/PortalMotionSetting.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMetaType>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnome = QStringLiteral("org.gnome.desktop.interface");

// A desktop portal's settings interface with settable values. `modern` portals have ReadOne;
// older ones only Read, which wraps the value in one more variant.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QHash<QPair<QString, QString>, QVariant> values;
    // When false, ReadOne answers UnknownMethod, so a client gets a value only by falling back to
    // Read.
    bool modern = true;

    // Stores before emitting, so a client that reads again on the signal gets the same value. The
    // signal wraps the value once, whatever `modern` says.
    void change(const QString& group, const QString& key, const QVariant& value) {
        values[{group, key}] = value;
        Q_EMIT SettingChanged(group, key, QDBusVariant(value));
    }

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key) {
        if (!modern) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method"));
            return {};
        }
        return lookup(group, key);
    }
    QDBusVariant Read(const QString& group, const QString& key) {
        const QDBusVariant inner = lookup(group, key);
        return QDBusVariant(QVariant::fromValue(inner));
    }

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    // Must run inside a D-Bus call, since sendErrorReply() answers the current message. Once an
    // error is sent, Qt drops the slot's return value, so the empty variant, even wrapped again by
    // Read, does not reach the caller.
    QDBusVariant lookup(const QString& group, const QString& key) {
        const auto it = values.constFind({group, key});
        if (it == values.constEnd()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(*it);
    }
};

} // namespace

// Qt Test calls initTestCase() once, and init() and cleanup() around each test and each data row,
// so every row gets a new portal.
class ReduceMotionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsItsSource() {
        // The unique_ptr takes ownership; the raw pointer only drives the fake and is valid as
        // long as `motion` lives.
        auto* fake = new FakeMotionSetting;
        ReduceMotion motion{std::unique_ptr<MotionSetting>(fake)};
        QSignalSpy spy(&motion, &ReduceMotion::enabledChanged);
        QVERIFY(!motion.enabled()); // off until told
        // False equals the starting state, so no signal may follow. The second set(true) below is
        // the same case for the other value.
        fake->set(false);
        QCOMPARE(spy.count(), 0);
        fake->set(true);
        QVERIFY(motion.enabled());
        fake->set(true);
        QCOMPARE(spy.count(), 1);
        fake->set(false);
        QVERIFY(!motion.enabled());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
    }

    void initTestCase() {
        // A connection with its own name is separate from QDBusConnection::sessionBus().
        m_server = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                 QStringLiteral("fake-portal"));
    }

    void init() {
        // followsItsSource needs no bus and runs even where the others are skipped.
        if (QTest::currentTestFunction() != QLatin1String("followsItsSource") &&
            !m_server.isConnected())
            QSKIP("no session bus");
        m_portal = std::make_unique<FakePortal>();
    }

    void cleanup() {
        if (m_server.isConnected()) {
            // Frees the path and the name, so the next publish() can register both again.
            m_server.unregisterObject(portalPath);
            m_server.unregisterService(portalService);
        }
        m_portal.reset();
    }

    void offWithoutPortal() {
        ReduceMotion motion{std::make_unique<PortalMotionSetting>()};
        QTest::qWait(50);
        QVERIFY(!motion.enabled());
    }

    void readsThePortal_data() {
        QTest::addColumn<bool>("modern");
        QTest::addColumn<QVariant>("reducedMotion");    // invalid: the portal lacks the key
        QTest::addColumn<QVariant>("enableAnimations"); // invalid: not GNOME
        QTest::addColumn<bool>("expected");
        const QVariant none;
        QTest::newRow("reduce") << true << QVariant(1u) << none << true;
        QTest::newRow("no preference") << true << QVariant(0u) << none << false;
        // GNOME's false alone would mean reduced, but the 0u of the appearance key decides.
        QTest::newRow("appearance wins over gnome")
            << true << QVariant(0u) << QVariant(false) << false;
        QTest::newRow("gnome animations off") << true << none << QVariant(false) << true;
        QTest::newRow("gnome animations on") << true << none << QVariant(true) << false;
        QTest::newRow("old portal, reduce") << false << QVariant(1u) << none << true;
        QTest::newRow("old portal, gnome off") << false << none << QVariant(false) << true;
        QTest::newRow("wrong type ignored")
            << true << QVariant(QStringLiteral("1")) << QVariant(QStringLiteral("false")) << false;
    }
    void readsThePortal() {
        QFETCH(bool, modern);
        QFETCH(QVariant, reducedMotion);
        QFETCH(QVariant, enableAnimations);
        QFETCH(bool, expected);
        m_portal->modern = modern;
        // A key left out here makes the portal answer NotFound, which differs from a key holding a
        // false or zero value.
        if (reducedMotion.isValid())
            m_portal->values[{appearance, QStringLiteral("reduced-motion")}] = reducedMotion;
        if (enableAnimations.isValid())
            m_portal->values[{gnome, QStringLiteral("enable-animations")}] = enableAnimations;
        publish();

        PortalMotionSetting source;
        QList<bool> answers;
        source.setOnChange([&](bool reduced) { answers << reduced; });
        // Each key of the documented type brings one answer; other types are ignored.
        const int expectedAnswers = int(reducedMotion.typeId() == QMetaType::UInt) +
                                    int(enableAnimations.typeId() == QMetaType::Bool);
        if (expectedAnswers == 0) {
            // A retrying compare with zero would pass at once, before a wrong answer had time to
            // arrive, so this case waits a fixed time.
            QTest::qWait(100);
            QVERIFY(answers.isEmpty());
            return;
        }
        // With both keys valid, 1 + 1 = 2 answers are due. Only the last one counts, as an earlier
        // one may rest on a single key.
        QTRY_COMPARE(answers.size(), expectedAnswers);
        QCOMPARE(answers.last(), expected);
    }

    void followsChanges() {
        m_portal->values[{appearance, QStringLiteral("reduced-motion")}] = 0u;
        publish();
        ReduceMotion motion{std::make_unique<PortalMotionSetting>()};
        QSignalSpy spy(&motion, &ReduceMotion::enabledChanged);
        // Lets the initial read finish, so that the changes below arrive as changes.
        QTest::qWait(50);
        QVERIFY(!motion.enabled());

        m_portal->change(appearance, QStringLiteral("reduced-motion"), 1u);
        QTRY_VERIFY(motion.enabled());
        // While the appearance key is known, GNOME's own key does not override it.
        m_portal->change(gnome, QStringLiteral("enable-animations"), true);
        QTest::qWait(50);
        QVERIFY(motion.enabled());
        // Untrusted values of the wrong type are ignored.
        m_portal->change(appearance, QStringLiteral("reduced-motion"), QStringLiteral("0"));
        QTest::qWait(50);
        QVERIFY(motion.enabled());
        m_portal->change(appearance, QStringLiteral("reduced-motion"), 0u);
        QTRY_VERIFY(!motion.enabled());
        // Four changes were sent, but only 1u and the final 0u moved the flag: on, then off.
        QCOMPARE(spy.count(), 2);
    }

    void gnomeChangesCountWithoutAppearanceKey() {
        m_portal->values[{gnome, QStringLiteral("enable-animations")}] = true;
        publish();
        ReduceMotion motion{std::make_unique<PortalMotionSetting>()};
        QTest::qWait(50);
        QVERIFY(!motion.enabled());
        // The GNOME key has the opposite sense: animations disabled means motion reduced.
        m_portal->change(gnome, QStringLiteral("enable-animations"), false);
        QTRY_VERIFY(motion.enabled());
    }

private:
    void publish() {
        // The object goes first, so whoever sees the name appear already finds the settings behind
        // it. The flags make Read and ReadOne callable and relay SettingChanged to the bus.
        QVERIFY(m_server.registerObject(portalPath, m_portal.get(),
                                        QDBusConnection::ExportAllSlots |
                                            QDBusConnection::ExportAllSignals));
        QVERIFY(m_server.registerService(portalService));
    }

    // QDBusConnection has no default constructor; initTestCase() assigns the connection the tests
    // use.
    QDBusConnection m_server{QString()};
    std::unique_ptr<FakePortal> m_portal;
};

QTEST_GUILESS_MAIN(ReduceMotionTest)
#include "tst_reducemotion.moc"
