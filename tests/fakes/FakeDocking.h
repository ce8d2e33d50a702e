#pragma once

#include <window/Docking.h>

#include <optional>

// Docking that a test (or a picture) steers: the window is docked in whatever mode it sets,
// and each call is counted instead of moving anything.
class FakeDocking : public Docking {
public:
    DockMode mode = DockMode::None;
    int undocks = 0;
    int initialDocks = 0;
    std::optional<bool> sessionActive;

    DockMode activeMode() const override { return mode; }
    void undockExpanding() override { ++undocks; }
    void applyInitialIfNeeded() override { ++initialDocks; }
    void setSessionActive(bool active) override { sessionActive = active; }
};
