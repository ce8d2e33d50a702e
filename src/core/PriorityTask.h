/*
 * A priority is an id and a title, equal only when both match.
 */
#pragma once

#include <QString>

struct PriorityTask {
    QString id;
    QString title;

    bool operator==(const PriorityTask&) const = default;
};
