#pragma once

#include <QList>
#include <QString>

// A colour offered as a swatch beside an accent field: its name (the swatch's tooltip) and
// its colour as "#" and six lower-case hex digits.
struct Preset {
    QString name;
    QString hex;

    bool operator==(const Preset&) const = default;
};

inline const QList<Preset>& focusPresets() {
    static const QList<Preset> presets{
        {QStringLiteral("Coral"), QStringLiteral("#ff7361")},
        {QStringLiteral("Amber"), QStringLiteral("#f2a65a")},
        {QStringLiteral("Rose"), QStringLiteral("#e8789b")},
        {QStringLiteral("Blue"), QStringLiteral("#6aa9ff")},
    };
    return presets;
}

inline const QList<Preset>& breakPresets() {
    static const QList<Preset> presets{
        {QStringLiteral("Mint"), QStringLiteral("#59cca6")},
        {QStringLiteral("Sky"), QStringLiteral("#7fc8e8")},
        {QStringLiteral("Lime"), QStringLiteral("#b8d66a")},
        {QStringLiteral("Sand"), QStringLiteral("#d9c27a")},
    };
    return presets;
}
