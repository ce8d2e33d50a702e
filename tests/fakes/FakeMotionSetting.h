/*
 * Keeps the callback it is given, so that a test can announce a motion preference itself.
 */
#pragma once

#include <platform/MotionSetting.h>

class FakeMotionSetting : public MotionSetting {
public:
    std::function<void(bool)> onChange;
    void setOnChange(std::function<void(bool)> f) override { onChange = std::move(f); }
    void set(bool reduced) {
        if (onChange)
            onChange(reduced);
    }
};
