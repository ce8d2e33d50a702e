#pragma once

#include <core/DockMode.h>

#include <functional>

// The few calls the window makes into docking. Docking itself lives in the desktop layer,
// which installs these once at start-up; until then the window behaves as never docked and
// every call does nothing.
struct DockHooks {
    // The mode the main window is docked in right now.
    static inline std::function<DockMode()> activeMode;
    // Used instead of a resize while docked: undock to the expanded size.
    static inline std::function<void()> undockExpanding;
    // Docks in the saved mode, once per process; later calls do nothing.
    static inline std::function<void()> applyInitialIfNeeded;
    // Re-applies docking after its preferences changed.
    static inline std::function<void(bool animate)> apply;
    // Puts other applications' windows back; run once at termination.
    static inline std::function<void()> shutdown;
    // Whether a session runs (timer not idle).
    static inline std::function<void(bool)> setSessionActive;

    static DockMode mode() { return activeMode ? activeMode() : DockMode::None; }
    static bool docked() { return mode() != DockMode::None; }
    template <typename F, typename... Args> static void call(const F& f, Args... args) {
        if (f)
            f(args...);
    }
};
