/*
 * Checks two desktop services that have nothing to work with here: the updater can never check,
 * yet still reports a version and keeps the automatic-checks setting, and the hotkey manager takes
 * register and unregister calls without a connection.
 */
#include <desktop/AppUpdater.h>
#include <desktop/HotkeyManager.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

class AppUpdaterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noUpdatingOnThisPlatform() {
        AppUpdater updater;
        QVERIFY(!updater.available());
        QVERIFY(!updater.canCheck());
        QVERIFY(!updater.automaticChecks());
        QCOMPARE(updater.version(), QStringLiteral(LARKSPAN_VERSION));
        QVERIFY(!updater.version().isEmpty());
        // Calling this while canCheck() is false must do no harm.
        updater.check();

        QSignalSpy spy(&updater, &AppUpdater::automaticChecksChanged);
        updater.setAutomaticChecks(true);
        // Setting the same value again must not signal, so the count stays at 1.
        updater.setAutomaticChecks(true);
        QCOMPARE(spy.count(), 1);
        QVERIFY(updater.automaticChecks());
        QVERIFY(!updater.canCheck());
        updater.setAutomaticChecks(false);
    }

    // No X11 connection (offscreen, Wayland): registering grabs nothing and fails nothing.
    void hotkeyWithoutX11DoesNothing() {
        HotkeyManager hotkey(nullptr);
        hotkey.registerHotkey();
        QVERIFY(!hotkey.registered());
        hotkey.unregisterHotkey();
    }
};

QTEST_MAIN(AppUpdaterTest)
#include "tst_appupdater.moc"
