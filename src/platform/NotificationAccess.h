#pragma once

#include <functional>

class QObject;

// Whether the desktop can show this program's notifications. There is no permission to ask
// for on a Linux desktop: they can be shown exactly when a notification server is there.
class NotificationAccess {
public:
    virtual ~NotificationAccess() = default;
    // Finds out asynchronously and calls `answer` on the main thread, unless `context` has
    // been destroyed by then. No answer ever arrives synchronously.
    virtual void check(QObject* context, std::function<void(bool available)> answer) = 0;
};
