#pragma once

#include <QString>

#include <optional>

// How the end of a focus session is shown: no alert window, a banner with an edge glow, or
// a full-screen takeover. The raw values are what the synced `sessionEndAlert` setting holds.
enum class SessionEndAlertStyle { Off, Banner, Fullscreen };

inline QString rawValue(SessionEndAlertStyle s) {
    switch (s) {
    case SessionEndAlertStyle::Off:
        return QStringLiteral("off");
    case SessionEndAlertStyle::Banner:
        return QStringLiteral("banner");
    case SessionEndAlertStyle::Fullscreen:
        return QStringLiteral("fullscreen");
    }
    return {};
}

// Exact, case-sensitive match of a raw value; any other text gives nothing (callers that
// need a style take Banner then).
inline std::optional<SessionEndAlertStyle> sessionEndAlertStyleFromRaw(const QString& raw) {
    if (raw == QLatin1String("off"))
        return SessionEndAlertStyle::Off;
    if (raw == QLatin1String("banner"))
        return SessionEndAlertStyle::Banner;
    if (raw == QLatin1String("fullscreen"))
        return SessionEndAlertStyle::Fullscreen;
    return std::nullopt;
}
