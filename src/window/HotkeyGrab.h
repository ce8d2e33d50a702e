#pragma once

// Grabbing and releasing the system-wide hot key, which the main view does while its
// preference is on. The key itself lives in the desktop layer, whose press the application
// connects to the timer; a view without one grabs nothing.
class HotkeyGrab {
public:
    virtual ~HotkeyGrab() = default;

    // Grabs the key unless it is grabbed already; a grab refused before is tried again.
    virtual void registerHotkey() = 0;
    // Releases the grab when there is one.
    virtual void unregisterHotkey() = 0;
};
