#pragma once

#include <QString>
#include <QtGlobal>

// A new identifier: the current ms in lower-case base 36, then six random characters
// from 0-9a-z drawn from the system's cryptographic source.
QString uid();

// The time part alone, for an instant in ms.
QString base36(qint64 value);
