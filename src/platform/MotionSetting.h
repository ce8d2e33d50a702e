#pragma once

#include <functional>

// The desktop's "reduce motion" accessibility preference.
class MotionSetting {
public:
    virtual ~MotionSetting() = default;
    // Installs the one receiver (a second call replaces the first). It is called with the
    // preference once it is known and after every change; until then the preference is off.
    virtual void setOnChange(std::function<void(bool reduced)> onChange) = 0;
};
