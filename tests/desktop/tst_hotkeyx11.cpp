#include <HotkeyManager.h>

#include <support/XServer.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

void xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10'000);
}

void press() {
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+p")});
}

} // namespace

// The hot key on a real X server of the test's own (Xvfb), pressed through XTEST.
class HotkeyX11Test : public QObject {
    Q_OBJECT
    HotkeyManager* manager = nullptr;
    int calls = 0;

private Q_SLOTS:
    void init() {
        calls = 0;
        manager = new HotkeyManager(
            qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
        manager->onHotkey = [this] { ++calls; };
    }
    void cleanup() {
        manager->unregisterHotkey();
        delete manager;
    }

    void onePressOneCallAfterTheHandler() {
        manager->registerHotkey();
        manager->registerHotkey(); // a second call grabs nothing more
        QVERIFY(manager->registered());
        press();
        QTRY_COMPARE(calls, 1);
        QTest::qWait(200);
        QCOMPARE(calls, 1);
        press();
        QTRY_COMPARE(calls, 2);
    }

    void lockKeysDoNotMatter() {
        manager->registerHotkey();
        for (const char* lock : {"Num_Lock", "Caps_Lock"}) {
            xdotool({QStringLiteral("key"), QString::fromLatin1(lock)});
            calls = 0;
            press();
            QTRY_COMPARE(calls, 1);
            xdotool({QStringLiteral("key"), QString::fromLatin1(lock)});
        }
    }

    void holdingDoesNotRepeat() {
        xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+super+p")});
        // Registered while nothing is held, then held past the auto-repeat delay.
        xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+super+p")});
        manager->registerHotkey();
        xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+super+p")});
        QTest::qWait(1500);
        xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+super+p")});
        QTest::qWait(200);
        QCOMPARE(calls, 1);
    }

    void unregisteredKeyDoesNothing() {
        manager->unregisterHotkey(); // not registered: nothing happens
        manager->registerHotkey();
        manager->unregisterHotkey();
        QVERIFY(!manager->registered());
        press();
        QTest::qWait(300);
        QCOMPARE(calls, 0);
    }

    void keysTakenByAnotherProgram() {
        // Another client holds the combination first.
        xcb_connection_t* other = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
        QVERIFY(!xcb_connection_has_error(other));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0x0070);
        const uint16_t mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
        xcb_generic_error_t* error = xcb_request_check(
            other, xcb_grab_key_checked(other, 0, root, mods, codes[0], XCB_GRAB_MODE_ASYNC,
                                        XCB_GRAB_MODE_ASYNC));
        QVERIFY(!error);

        manager->registerHotkey();
        QVERIFY(!manager->registered());

        xcb_disconnect(other); // releases its grab
        std::free(codes);
        xcb_key_symbols_free(symbols);
        // The server drops the other client's grab when it gets round to the disconnect; on a
        // busy machine that can come after our first attempt.
        QTRY_VERIFY((manager->registerHotkey(), manager->registered()));
        press();
        QTRY_COMPARE(calls, 1);
    }

    void noPressWithoutCallback() {
        manager->onHotkey = nullptr;
        manager->registerHotkey();
        press();
        QTest::qWait(200);
        QCOMPARE(calls, 0);
    }
};

int main(int argc, char* argv[]) {
    return runUnderX<QGuiApplication, HotkeyX11Test>(
        argc, argv, {800, 600}, false, {QStringLiteral("Xvfb"), QStringLiteral("xdotool")});
}

#include "tst_hotkeyx11.moc"
