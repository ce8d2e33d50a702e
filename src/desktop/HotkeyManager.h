#pragma once

#include <platform/HotkeyStatus.h>
#include <window/HotkeyGrab.h>

#include <QAbstractNativeEventFilter>

#include <cstdint>

class GlobalShortcutsPortal;
struct xcb_connection_t;

// The one system-wide hot key, Ctrl+Alt+Super+P, grabbed on the X11 root window so it works
// while any program is in front. In a Wayland session it is asked of the desktop's portal
// instead where one offers global shortcuts; without one, a grab under Xwayland reaches the
// program only while an X11 window is in front, and its state says so. Each physical press emits
// `activated` once, on a later turn of the event loop; holding the keys down does not repeat it.
// Without X11 (Wayland, offscreen) nothing is grabbed and nothing happens. When the keyboard map
// changes, the grab moves to wherever P now is. Its state says whether a press really reaches the
// program.
class HotkeyManager : public HotkeyStatus, public QAbstractNativeEventFilter, public HotkeyGrab {
    Q_OBJECT
public:
    // Over `connection` (may be null: then it does nothing), grabbing on the root window of
    // its first screen. The connection must outlive the manager.
    explicit HotkeyManager(xcb_connection_t* connection, QObject* parent = nullptr);
    ~HotkeyManager() override;

    // Asks `portal` for the key first, falling back to the grab when no portal offers global
    // shortcuts. The portal must outlive the manager.
    void usePortal(GlobalShortcutsPortal* portal);
    // A grab reaches the program only while an X11 window is in front (Xwayland).
    void setX11WindowsOnly(bool only);

    // Grabs the key unless it is grabbed already. When another program holds the combination
    // the key stays unregistered and the state says it is taken; a later call tries again.
    void registerHotkey() override;
    // Releases the grab when there is one; the key is no longer asked for.
    void unregisterHotkey() override;
    // Whether the key is grabbed on the X11 root window.
    bool registered() const { return m_registered; }
    State state() const override;
    // The key code P has in the keyboard map now, where the grab sits; 0 when no key has P.
    uint8_t keycode() const { return m_keycode; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // The key was pressed.
    void activated();

private:
    struct Key {
        uint8_t keycode = 0;
        uint16_t numLock = 0x10; // Mod2
    };
    // Where P and NumLock sit in the keyboard map now.
    Key lookUpKey() const;
    void grab(bool on);
    // The portal answered: bound, declined or not there (the grab then stands in).
    void portalChanged();
    void grabKey();
    // Tells the listeners when the state differs from `before`.
    void announceIfChanged(State before);
    // The keyboard map changed: the grab follows the keys to their new codes.
    void keymapChanged();
    // `event` is an xcb event.
    bool isKeymapChange(const void* event) const;

    xcb_connection_t* m_connection;
    uint32_t m_root = 0;
    uint8_t m_keycode = 0;
    uint16_t m_modifiers = 0;
    uint16_t m_numLock = 0;
    bool m_registered = false;
    // The key is asked for (registerHotkey() without unregisterHotkey() since).
    bool m_wanted = false;
    bool m_x11Only = false;
    GlobalShortcutsPortal* m_portal = nullptr;
    // The last grab was refused: the keys belong to another program.
    bool m_refused = false;
    // The first event code of the keyboard extension, whose map notices Qt selects; 0
    // without the extension.
    uint8_t m_xkbEvent = 0;
    bool m_regrabPending = false;
    bool m_filterInstalled = false;
    // The keys are held: a press while held is the keyboard's auto-repeat.
    bool m_down = false;
    uint32_t m_releaseTime = 0;
};
