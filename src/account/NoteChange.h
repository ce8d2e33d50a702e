#pragma once

#include <QString>

// One note created, changed or deleted on the service.
struct NoteChange {
    QString id;
    QString text;
    double createdAt = 0;
    double updatedAt = 0;
    bool deleted = false;

    bool operator==(const NoteChange&) const = default;
};
