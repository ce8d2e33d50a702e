#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>
#include <design/kit/PanelText.h>
#include <design/kit/ToggleSwitch.h>
#include <desktop/HotkeyManager.h>
#include <panels/SettingsPanel.h>
#include <panels/ToggleRow.h>
#include <platform/GlobalShortcutsPortal.h>

#include <fakes/FakeGlobalShortcutsPortal.h>
#include <support/XServer.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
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

// Another X client that grabs Ctrl+Alt+Super+P before the program does, until it goes.
class OtherClient {
public:
    OtherClient() : m_connection(xcb_connect(qgetenv("DISPLAY").constData(), nullptr)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0x0070);
        const uint16_t mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 0, root, mods, codes[0],
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        m_grabbed = !error;
        std::free(error);
        std::free(codes);
        xcb_key_symbols_free(symbols);
    }
    ~OtherClient() { quit(); }
    bool grabbed() const { return m_grabbed; }
    // Disconnects, which releases its grab.
    void quit() {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }

private:
    xcb_connection_t* m_connection;
    bool m_grabbed = false;
};

QString captionOf(ToggleRow* row) {
    return row->captionText()->text();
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
        connect(manager, &HotkeyManager::activated, this, [this] { ++calls; });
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
        QTRY_COMPARE(calls, 1);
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
        OtherClient other; // holds the combination first
        QVERIFY(other.grabbed());

        manager->registerHotkey();
        QVERIFY(!manager->registered());
        QCOMPARE(manager->state(), HotkeyStatus::State::taken);

        other.quit();
        // The server drops the other client's grab when it gets round to the disconnect; on a
        // busy machine that can come after our first attempt.
        QTRY_VERIFY((manager->registerHotkey(), manager->registered()));
        QCOMPARE(manager->state(), HotkeyStatus::State::registered);
        press();
        QTRY_COMPARE(calls, 1);
    }

    // The settings row tells the truth about a refused grab, and switching it off and on asks
    // for the key again, wired as the main view wires it.
    void rowSaysWhenTheKeysAreTaken() {
        UserDefaults defaults{QString()};
        LocalPrefs prefs(defaults);
        PomodoroStore store{QString()};
        connect(&prefs, &LocalPrefs::hotkeyEnabledChanged, manager,
                [this](bool on) { on ? manager->registerHotkey() : manager->unregisterHotkey(); });
        OtherClient other;
        QVERIFY(other.grabbed());
        manager->registerHotkey(); // at start, with the preference on
        SettingsPanel::Services services;
        services.hotkey = manager;
        SettingsPanel panel(store, prefs, 0, services);
        panel.show();
        const QString free = QStringLiteral("Ctrl+Alt+Super+P starts or pauses from any app.");
        const QString taken = QStringLiteral(
            "Another program holds Ctrl+Alt+Super+P. Switch this off and on to try again.");
        QCOMPARE(captionOf(panel.hotkeyRow()), taken);
        QVERIFY(panel.hotkeyRow()->isOn());
        panel.resize(344, panel.sizeHint().height());
        QDir().mkpath(QStringLiteral("screenshots"));
        panel.hotkeyRow()->grab().save(QStringLiteral("screenshots/x11-hotkey-taken.png"));

        const auto flip = [&panel] {
            ToggleSwitch* toggle = panel.hotkeyRow()->toggle();
            QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        };
        flip(); // off: nothing is asked for, nothing is refused
        QCOMPARE(captionOf(panel.hotkeyRow()), free);
        flip(); // on again while the other program still holds the keys
        QCOMPARE(captionOf(panel.hotkeyRow()), taken);

        other.quit();
        // Tried again at each switch-on until the server has let the other grab go.
        QTRY_VERIFY((flip(), flip(), manager->registered()));
        QCOMPARE(captionOf(panel.hotkeyRow()), free);
        press();
        QTRY_COMPARE(calls, 1);
    }

    // P moves to another key (a layout switch): the grab follows it there.
    void keymapChangeMovesTheGrab() {
        xcb_connection_t* c =
            qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
        xcb_keycode_t* pCodes = xcb_key_symbols_get_keycode(symbols, 0x0070); // p
        xcb_keycode_t* oCodes = xcb_key_symbols_get_keycode(symbols, 0x006f); // o
        const xcb_keycode_t p = pCodes[0];
        const xcb_keycode_t o = oCodes[0];
        std::free(pCodes);
        std::free(oCodes);
        xcb_key_symbols_free(symbols);
        // The two keys' symbols, swapped and later put back.
        const auto mapping = [c](xcb_keycode_t code) {
            xcb_get_keyboard_mapping_reply_t* r =
                xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, code, 1), nullptr);
            const auto* syms = xcb_get_keyboard_mapping_keysyms(r);
            QList<xcb_keysym_t> out(syms, syms + r->keysyms_per_keycode);
            std::free(r);
            return out;
        };
        const QList<xcb_keysym_t> pSyms = mapping(p);
        const QList<xcb_keysym_t> oSyms = mapping(o);
        const auto set = [c](xcb_keycode_t code, const QList<xcb_keysym_t>& syms) {
            xcb_request_check(c, xcb_change_keyboard_mapping_checked(
                                     c, 1, code, uint8_t(syms.size()), syms.constData()));
        };

        manager->registerHotkey();
        QCOMPARE(manager->keycode(), p);
        set(p, oSyms);
        set(o, pSyms);
        QTRY_COMPARE(manager->keycode(), o);
        press(); // xdotool finds P on its new key
        QTRY_COMPARE(calls, 1);
        set(p, pSyms);
        set(o, oSyms);
        QTRY_COMPARE(manager->keycode(), p);
        press();
        QTRY_COMPARE(calls, 2);
        QVERIFY(manager->registered());
    }

    // In a Wayland session the key is asked of the desktop's portal, which then delivers
    // the presses; with no portal there, the grab stands in and says it reaches the program
    // only while an X11 window is in front.
    void waylandSessionAsksThePortalFirst_data() {
        QTest::addColumn<bool>("portal");
        QTest::newRow("portal") << true;
        QTest::newRow("no portal") << false;
    }
    void waylandSessionAsksThePortalFirst() {
        QFETCH(bool, portal);
        const QString portalName = QStringLiteral("fake-portal");
        FakeGlobalShortcutsPortal fake(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, portalName));
        const auto closeBus =
            qScopeGuard([portalName] { QDBusConnection::disconnectFromBus(portalName); });
        if (portal)
            QVERIFY(fake.start());
        manager->usePortal(new GlobalShortcutsPortal(QDBusConnection::sessionBus(),
                                                     QStringLiteral("start-or-pause"),
                                                     QStringLiteral("Start or pause the timer"),
                                                     QStringLiteral("CTRL+ALT+LOGO+p"), manager));
        manager->setX11WindowsOnly(true);
        manager->registerHotkey();
        const auto expected =
            portal ? HotkeyStatus::State::registered : HotkeyStatus::State::x11Only;
        QTRY_COMPARE(manager->state(), expected);
        QCOMPARE(manager->registered(), !portal);
        if (portal) {
            QCOMPARE(fake.preferred.value(QStringLiteral("start-or-pause")),
                     QVariant(QStringLiteral("CTRL+ALT+LOGO+p")));
            fake.activate(QStringLiteral("start-or-pause"));
        } else {
            press();
        }
        QTRY_COMPARE(calls, 1);
        manager->unregisterHotkey();
        QCOMPARE(manager->state(),
                 portal ? HotkeyStatus::State::off : HotkeyStatus::State::x11Only);
        QCOMPARE(manager->registered(), false);
        if (portal)
            QTRY_COMPARE(fake.closed, fake.sessions);
    }

    void noPressWithoutListener() {
        disconnect(manager, &HotkeyManager::activated, this, nullptr);
        manager->registerHotkey();
        press();
        QTest::qWait(200);
        QCOMPARE(calls, 0);
    }
};

int main(int argc, char* argv[]) {
    return runUnderX<QApplication, HotkeyX11Test>(
        argc, argv, {800, 600}, false, {QStringLiteral("Xvfb"), QStringLiteral("xdotool")});
}

#include "tst_hotkeyx11.moc"
