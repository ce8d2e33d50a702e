#pragma once

#include <QString>

// One change an assistant (or another device) made to a priority on the service.
struct AiTaskChange {
    QString id;
    QString title;
    qint64 position = 0; // wanted index in the list, counted from 0
    bool deleted = false;
    double aiUpdatedAt = 0;

    bool operator==(const AiTaskChange&) const = default;
};
