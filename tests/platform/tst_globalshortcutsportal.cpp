/*
 * Drives GlobalShortcutsPortal against a fake portal on another connection of the same process,
 * both served by one event loop. The first test takes each outcome through probe(), bind() and the
 * answer, and for a granted shortcut goes on to presses and unbind(). The second sends a
 * look-alike signal from a third connection. Since presses arrive asynchronously, the tests wait
 * for the expected count and then a little longer, to catch one too many.
 */
#include <platform/GlobalShortcutsPortal.h>

#include <fakes/FakeGlobalShortcutsPortal.h>

#include <QCoreApplication>
#include <QTest>

namespace {

using State = GlobalShortcutsPortal::State;

QDBusConnection connectionNamed(const QString& name) {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

} // namespace

// The hot key through the desktop portal on a private bus, with a fake portal.
class GlobalShortcutsPortalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row, also a failed one. Without it the next row would get the same
    // connections back, with whatever was still registered on them.
    void cleanup() {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    }

    // The desktop grants the shortcut, declines it, or has no portal for it.
    void bindsThroughThePortal_data() {
        QTest::addColumn<bool>("portal");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<State>("state");
        QTest::newRow("granted") << true << false << State::bound;
        QTest::newRow("declined") << true << true << State::refused;
        QTest::newRow("no portal") << false << false << State::missing;
    }
    void bindsThroughThePortal() {
        QFETCH(bool, portal);
        QFETCH(bool, refuse);
        QFETCH(State, state);
        FakeGlobalShortcutsPortal fake(connectionNamed(QStringLiteral("portal")));
        fake.refuse = refuse;
        // In the "no portal" row the fake is built but never started, so the shortcut should end
        // as missing.
        if (portal)
            QVERIFY(fake.start());
        GlobalShortcutsPortal shortcuts(connectionNamed(QStringLiteral("app")),
                                        QStringLiteral("toggle"), QStringLiteral("Start or pause"),
                                        QStringLiteral("CTRL+ALT+LOGO+p"));
        int presses = 0;
        shortcuts.onActivated = [&presses] { ++presses; };
        // Whether there is a portal at all is known before anything is asked of it.
        shortcuts.probe();
        // The probe's answer comes over the bus, so it is awaited: idle when the portal is there,
        // missing when it is not.
        QTRY_COMPARE(shortcuts.state(), portal ? State::idle : State::missing);
        // The answer is held back: the program goes on meanwhile.
        fake.hold = true;
        // With the answer held back, bind() has to return at once with the state at asking. One
        // held request shows that the call reached the fake; releasing it lets the state move on
        // to bound or refused.
        shortcuts.bind();
        if (portal) {
            QCOMPARE(shortcuts.state(), State::asking);
            QTRY_COMPARE(fake.held.size(), 1);
            fake.hold = false;
            fake.release();
        }
        QTRY_COMPARE(shortcuts.state(), state);
        // What follows needs a granted shortcut, so the declined and missing rows end here.
        if (state != State::bound)
            return;
        QCOMPARE(fake.preferred.value(QStringLiteral("toggle")),
                 QVariant(QStringLiteral("CTRL+ALT+LOGO+p")));
        // This wording differs from the trigger passed to the constructor, so the description
        // can't be just that string handed back.
        QCOMPARE(shortcuts.triggerDescription(), QStringLiteral("Ctrl+Alt+Super+P"));

        // The foreign id goes first. If ids were ignored, the two activations would give 2 presses
        // instead of 1.
        fake.activate(QStringLiteral("another"));
        fake.activate(QStringLiteral("toggle"));
        QTRY_COMPARE(presses, 1);
        QTest::qWait(50);
        QCOMPARE(presses, 1);

        shortcuts.unbind();
        QCOMPARE(shortcuts.state(), State::idle);
        // The state is idle as soon as unbind() returns, but closing the session travels over the
        // bus and has to be awaited. An activation after that must leave the count at 1.
        QTRY_COMPARE(fake.closed, fake.sessions);
        fake.activate(QStringLiteral("toggle"));
        QTest::qWait(50);
        QCOMPARE(presses, 1);
    }

    // Only the portal speaks for the shortcut: the same signal from another program is
    // not a press.
    void ignoresActivationsFromOthers() {
        FakeGlobalShortcutsPortal fake(connectionNamed(QStringLiteral("portal")));
        QVERIFY(fake.start());
        GlobalShortcutsPortal shortcuts(connectionNamed(QStringLiteral("app")),
                                        QStringLiteral("toggle"), QStringLiteral("Start or pause"),
                                        QStringLiteral("CTRL+ALT+LOGO+p"));
        int presses = 0;
        shortcuts.onActivated = [&presses] { ++presses; };
        // Binds without a probe() first, so bind() must work on its own.
        shortcuts.bind();
        QTRY_COMPARE(shortcuts.state(), State::bound);
        QDBusConnection stranger = connectionNamed(QStringLiteral("stranger"));
        QDBusMessage forged = QDBusMessage::createSignal(FakeGlobalShortcutsPortal::path,
                                                         FakeGlobalShortcutsPortal::interface,
                                                         QStringLiteral("Activated"));
        // Path, interface, member, session and shortcut id all match a genuine press; only the
        // sender differs. The session handle exists only once the shortcut is bound, hence the
        // wait above.
        forged << QVariant::fromValue(QDBusObjectPath(fake.sessions.last()))
               << QStringLiteral("toggle") << qulonglong(1) << QVariantMap();
        stranger.send(forged);
        // A genuine press follows the forged one, so there is something to wait for: the count
        // ends at 1 if only this one is taken, at 2 if both are.
        fake.activate(QStringLiteral("toggle"));
        QTRY_COMPARE(presses, 1);
        QTest::qWait(50);
        QCOMPARE(presses, 1);
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
    }
};

QTEST_GUILESS_MAIN(GlobalShortcutsPortalTest)
#include "tst_globalshortcutsportal.moc"
