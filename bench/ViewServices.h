#pragma once

#include <design/kit/MenuState.h>
#include <design/motion/ReduceMotion.h>
#include <platform/PortalMotionSetting.h>

#include <memory>

// The pop-up menus' state and the desktop's wish for less motion, made once as the program
// makes them, for the views a bench builds.
inline MenuState& menus() {
    static auto* state = new MenuState;
    return *state;
}
inline ReduceMotion& motion() {
    static auto* motion = new ReduceMotion(std::make_unique<PortalMotionSetting>());
    return *motion;
}
