#pragma once

#include <QString>

// One session note; `text` is in the small Markdown subset the note editor styles.
struct Note {
    QString id;
    double createdAt = 0;
    double updatedAt = 0;
    QString text;

    bool operator==(const Note&) const = default;
};
// Moved in memory as a whole, so that a list of 10,000 notes grows without moving each one.
Q_DECLARE_TYPEINFO(Note, Q_RELOCATABLE_TYPE);
