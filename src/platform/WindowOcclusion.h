#pragma once

#include <functional>

// Whether other windows cover one window whole, as the window system reports it. A window
// counts as uncovered until the window system says otherwise.
class WindowOcclusion {
public:
    virtual ~WindowOcclusion() = default;
    virtual bool covered() const = 0;
    // Installs the one receiver (a second call replaces the first), called after every change.
    virtual void setOnChange(std::function<void(bool covered)> onChange) = 0;
};
