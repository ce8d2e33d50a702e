#pragma once

#include <QPointF>

#include <functional>

// What the main view needs from the global hot key and from the pop-up menu bookkeeping.
// Both live in other layers (the desktop layer, the design system's menus), which install
// these at start-up; until then there is no hot key and no menu is ever open.
struct ViewHooks {
    // Hot key: the action a press runs, and grabbing and releasing the key.
    static inline std::function<void(std::function<void()>)> setHotkeyAction;
    static inline std::function<void()> registerHotkey;
    static inline std::function<void()> unregisterHotkey;

    // Pop-up menus: whether one is open, closing it, and whether a point of the main
    // window's content (top-left origin) lies in the open menu's kept frames.
    static inline std::function<bool()> menuOpen;
    static inline std::function<void()> closeMenu;
    static inline std::function<bool(QPointF)> menuContains;

    static bool isMenuOpen() { return menuOpen && menuOpen(); }
};
