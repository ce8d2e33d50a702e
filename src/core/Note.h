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
