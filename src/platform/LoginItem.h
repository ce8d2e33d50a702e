#pragma once

// Starting this program when the user logs in.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    // Each returns whether the desktop took the change.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;
};
