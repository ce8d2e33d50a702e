#pragma once

#include <core/JSONValue.h>
#include <core/RGBA.h>

#include <QString>

// The synced user settings. `extra` keeps every key this version does not know, so it is
// written back untouched.
struct Settings {
    qint64 focusMin = 20;
    qint64 breakMin = 2;
    bool longBreaksEnabled = true;
    qint64 longBreakMin = 15;
    qint64 sessionsPerCycle = 4;
    QString focusAccent = QStringLiteral("#FF7361");
    QString breakAccent = QStringLiteral("#59CCA6");
    bool showRing = true;
    bool focusMode = true;
    bool notificationsEnabled = false;
    QString sessionEndAlert = QStringLiteral("banner");
    bool hasBgImage = false;
    bool hasFocusSound = false;
    bool hasBreakSound = false;
    JSONValue::Object extra;

    static const Settings& defaults() {
        static const Settings d;
        return d;
    }

    // The accent colours; an unparsable text gives the default accent's colour.
    RGBA focusColor() const { return RGBA::fromHex(focusAccent).value_or(RGBA::fromRgb(0xFF7361)); }
    RGBA breakColor() const { return RGBA::fromHex(breakAccent).value_or(RGBA::fromRgb(0x59CCA6)); }

    bool operator==(const Settings&) const = default;
};
