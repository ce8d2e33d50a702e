#pragma once

#include <QString>

// Posts an immediate, title-only desktop notification. Never blocks, never reports errors.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void post(const QString& title) = 0;
};
