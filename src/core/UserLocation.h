#pragma once

#include <QStandardPaths>
#include <QString>

// The user's absolute data or config folder, or empty when there is none to trust. Without
// HOME, Qt takes the root folder as home and answers "//.local/share": writing there would
// scatter the user's files, so only an explicit absolute XDG variable stands without a home.
QString userLocation(QStandardPaths::StandardLocation location);
