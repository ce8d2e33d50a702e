#pragma once

#include <QString>

#include <optional>

// The kind of the current phase. The short break is "break" in every stored or sent form.
enum class Phase { Focus, Rest, LongBreak };

inline bool isBreak(Phase p) {
    return p != Phase::Focus;
}

inline QString rawValue(Phase p) {
    switch (p) {
    case Phase::Focus:
        return QStringLiteral("focus");
    case Phase::Rest:
        return QStringLiteral("break");
    case Phase::LongBreak:
        return QStringLiteral("longBreak");
    }
    return {};
}

inline std::optional<Phase> phaseFromRaw(const QString& raw) {
    if (raw == QLatin1String("focus"))
        return Phase::Focus;
    if (raw == QLatin1String("break"))
        return Phase::Rest;
    if (raw == QLatin1String("longBreak"))
        return Phase::LongBreak;
    return std::nullopt;
}
