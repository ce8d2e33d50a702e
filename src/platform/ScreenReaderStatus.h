#pragma once

#include <functional>

// Whether the desktop asks programs to talk to assistive technology: a screen reader runs,
// or accessibility was switched on. Screen readers may start long after the program.
class ScreenReaderStatus {
public:
    virtual ~ScreenReaderStatus() = default;
    // Installs the one receiver (a second call replaces the first). It is called with the
    // status once it is known and after every change; until then it counts as off.
    virtual void setOnChange(std::function<void(bool on)> onChange) = 0;
};
