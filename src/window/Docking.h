#pragma once

#include <core/DockMode.h>

// What the main window needs from docking. Docking itself lives in the desktop layer; the
// application hands its one controller to the main window, and the window's parts reach it
// there. A window without one is never docked.
class Docking {
public:
    virtual ~Docking() = default;

    // The mode the main window is docked in right now.
    virtual DockMode activeMode() const = 0;
    bool docked() const { return activeMode() != DockMode::None; }
    // Used instead of a resize while docked: undock to the expanded size.
    virtual void undockExpanding() = 0;
    // Docks in the saved mode, once per process; later calls do nothing.
    virtual void applyInitialIfNeeded() = 0;
    // Whether a session runs (timer not idle); docking during sessions only follows it.
    virtual void setSessionActive(bool active) = 0;

    // The docking of a window nobody docks: never docked, and every call does nothing.
    static Docking& none();
};
