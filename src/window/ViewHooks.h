#pragma once

#include <functional>

// What the main view needs from the global hot key. The hot key lives in the desktop layer,
// which installs these at start-up; until then there is no hot key.
struct ViewHooks {
    // Hot key: the action a press runs, and grabbing and releasing the key.
    static inline std::function<void(std::function<void()>)> setHotkeyAction;
    static inline std::function<void()> registerHotkey;
    static inline std::function<void()> unregisterHotkey;
};
