#include <desktop/HotkeyManager.h>

#include <platform/GlobalShortcutsPortal.h>

#include <QCoreApplication>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>

namespace {

constexpr uint32_t keysymP = 0x0070;       // XK_p
constexpr uint32_t keysymNumLock = 0xff7f; // XK_Num_Lock
// The base combination: Control, Mod1 (Alt) and Mod4 (Super).
constexpr uint16_t baseModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
// Keyboard-extension events: the kind sits in the second byte.
constexpr uint8_t xkbNewKeyboardNotify = 0;
constexpr uint8_t xkbMapNotify = 1;

} // namespace

void HotkeyManager::usePortal(GlobalShortcutsPortal* portal) {
    m_portal = portal;
    connect(portal, &GlobalShortcutsPortal::stateChanged, this, &HotkeyManager::portalChanged);
    // Where no portal offers global shortcuts, the row says so before the key is asked for.
    portal->probe();
    portal->onActivated = [this] { QTimer::singleShot(0, this, &HotkeyManager::activated); };
}

void HotkeyManager::setX11WindowsOnly(bool only) {
    if (only == m_x11Only)
        return;
    m_x11Only = only;
    Q_EMIT stateChanged();
}

void HotkeyManager::portalChanged() {
    // No portal offers global shortcuts: the grab is what there is.
    if (m_portal->state() == GlobalShortcutsPortal::State::missing && m_wanted)
        grabKey();
    Q_EMIT stateChanged();
}

HotkeyManager::HotkeyManager(xcb_connection_t* connection, QObject* parent)
    : HotkeyStatus(parent), m_connection(connection) {
    if (!m_connection)
        return;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (screens.rem == 0) {
        m_connection = nullptr;
        return;
    }
    m_root = screens.data->root;
    m_modifiers = baseModifiers;
    const char name[] = "XKEYBOARD";
    if (xcb_query_extension_reply_t* xkb = xcb_query_extension_reply(
            m_connection, xcb_query_extension(m_connection, sizeof name - 1, name), nullptr)) {
        if (xkb->present)
            m_xkbEvent = xkb->first_event;
        std::free(xkb);
    }
    const Key key = lookUpKey();
    m_keycode = key.keycode;
    m_numLock = key.numLock;
}

HotkeyManager::~HotkeyManager() {
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

HotkeyManager::Key HotkeyManager::lookUpKey() const {
    Key key;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    if (!symbols)
        return key;
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysymP)) {
        key.keycode = codes[0];
        std::free(codes);
    }
    // NumLock sits on whichever modifier the keyboard map puts it; Mod2 almost everywhere.
    xcb_keycode_t* numLockCodes = xcb_key_symbols_get_keycode(symbols, keysymNumLock);
    xcb_get_modifier_mapping_reply_t* map = xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (numLockCodes && map) {
        const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(map);
        const int perModifier = map->keycodes_per_modifier;
        for (int mod = 0; mod < 8; ++mod)
            for (int k = 0; k < perModifier; ++k)
                for (xcb_keycode_t* c = numLockCodes; *c != XCB_NO_SYMBOL; ++c)
                    if (keys[mod * perModifier + k] == *c)
                        key.numLock = uint16_t(1u << mod);
    }
    std::free(map);
    std::free(numLockCodes);
    xcb_key_symbols_free(symbols);
    return key;
}

void HotkeyManager::grab(bool on) {
    const std::array<uint16_t, 4> variants{0, XCB_MOD_MASK_LOCK, m_numLock,
                                           uint16_t(m_numLock | XCB_MOD_MASK_LOCK)};
    std::array<xcb_void_cookie_t, 4> cookies{};
    for (size_t i = 0; i < variants.size(); ++i) {
        const uint16_t mods = uint16_t(m_modifiers | variants[i]);
        cookies[i] = on ? xcb_grab_key_checked(m_connection, 0, m_root, mods, m_keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                        : xcb_ungrab_key_checked(m_connection, m_keycode, m_root, mods);
    }
    bool failed = false;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            failed = true;
            std::free(error);
        }
    }
    if (on && failed) {
        // The combination belongs to another program (BadAccess): give back the variants
        // that were granted and stay unregistered.
        for (uint16_t variant : variants)
            xcb_ungrab_key(m_connection, m_keycode, m_root, uint16_t(m_modifiers | variant));
        xcb_flush(m_connection);
        m_registered = false;
        m_refused = true;
        return;
    }
    m_registered = on;
    m_refused = false;
}

HotkeyStatus::State HotkeyManager::state() const {
    if (m_portal) {
        switch (m_portal->state()) {
        case GlobalShortcutsPortal::State::bound:
            return State::registered;
        case GlobalShortcutsPortal::State::refused:
            return State::declined;
        case GlobalShortcutsPortal::State::idle:
        case GlobalShortcutsPortal::State::asking:
            return State::off;
        case GlobalShortcutsPortal::State::missing:
            break;
        }
    }
    if (!m_connection || m_keycode == 0)
        return State::unavailable;
    if (m_refused)
        return State::taken;
    // Grabbed or not, the keys would reach the program only from X11 windows.
    if (m_x11Only)
        return State::x11Only;
    return m_registered ? State::registered : State::off;
}

void HotkeyManager::announceIfChanged(State before) {
    if (state() != before)
        Q_EMIT stateChanged();
}

void HotkeyManager::registerHotkey() {
    m_wanted = true;
    if (m_portal && m_portal->state() != GlobalShortcutsPortal::State::missing) {
        // Its answer comes through portalChanged().
        m_portal->bind();
        return;
    }
    grabKey();
}

void HotkeyManager::grabKey() {
    if (m_registered || !m_connection || m_keycode == 0)
        return;
    if (!m_filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
    const State before = state();
    grab(true);
    announceIfChanged(before);
}

void HotkeyManager::unregisterHotkey() {
    m_wanted = false;
    if (m_portal && m_portal->state() != GlobalShortcutsPortal::State::missing)
        m_portal->unbind();
    const State before = state();
    // A refused key is no longer asked for either.
    m_refused = false;
    if (m_registered) {
        grab(false);
        m_registered = false;
        m_down = false;
    }
    announceIfChanged(before);
}

bool HotkeyManager::isKeymapChange(const void* message) const {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY)
        return reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request !=
               XCB_MAPPING_POINTER;
    // Qt takes keyboard changes through the extension, which then stands in for the core
    // notice; both carry the same meaning here.
    if (m_xkbEvent == 0 || type != m_xkbEvent)
        return false;
    const uint8_t kind = reinterpret_cast<const uint8_t*>(event)[1];
    return kind == xkbMapNotify || kind == xkbNewKeyboardNotify;
}

void HotkeyManager::keymapChanged() {
    // Most notices change nothing for P (typing on another keyboard sends one): the grab
    // then stays as it is, so no press slips through while it would be renewed.
    const Key key = lookUpKey();
    if (key.keycode == m_keycode && key.numLock == m_numLock)
        return;
    const State before = state();
    // The old grab sits on a code that may mean another key now: it goes first.
    grab(false);
    m_down = false;
    m_keycode = key.keycode;
    m_numLock = key.numLock;
    if (m_keycode != 0)
        grab(true);
    announceIfChanged(before);
}

bool HotkeyManager::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!m_registered || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if (isKeymapChange(event)) {
        // Several notices come in a burst; the regrab waits for the map to settle.
        if (!m_regrabPending) {
            m_regrabPending = true;
            QTimer::singleShot(0, this, [this] {
                m_regrabPending = false;
                if (m_registered)
                    keymapChanged();
            });
        }
        return false;
    }
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events share one layout.
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (key->detail != m_keycode || key->event != m_root)
        return false;
    if (type == XCB_KEY_RELEASE) {
        m_down = false;
        m_releaseTime = key->time;
        return true;
    }
    const uint16_t state = key->state & ~uint16_t(XCB_MOD_MASK_LOCK | m_numLock);
    if ((state & (m_modifiers | XCB_MOD_MASK_SHIFT)) != m_modifiers)
        return false;
    // Auto-repeat either sends presses without releases (detectable auto-repeat), or a
    // release and a press with the same time stamp.
    const bool repeat = m_down || (m_releaseTime != 0 && key->time == m_releaseTime);
    m_down = true;
    if (!repeat)
        QTimer::singleShot(0, this, &HotkeyManager::activated);
    return true;
}
