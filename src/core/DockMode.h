#pragma once

#include <QString>

#include <array>
#include <optional>

// Where the main window is docked: nowhere, to one of the four screen edges, or into one
// of the four corners. The raw values are what the "mac.dockMode" preference stores.
enum class DockMode { None, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

// Every mode, in declaration order.
inline constexpr std::array<DockMode, 9> allDockModes{
    DockMode::None,     DockMode::Top,        DockMode::Bottom,
    DockMode::Left,     DockMode::Right,      DockMode::TopLeft,
    DockMode::TopRight, DockMode::BottomLeft, DockMode::BottomRight,
};

inline constexpr bool isEdge(DockMode m) {
    return m == DockMode::Top || m == DockMode::Bottom || m == DockMode::Left ||
           m == DockMode::Right;
}

inline constexpr bool isCorner(DockMode m) {
    return m == DockMode::TopLeft || m == DockMode::TopRight || m == DockMode::BottomLeft ||
           m == DockMode::BottomRight;
}

inline QString rawValue(DockMode m) {
    switch (m) {
    case DockMode::None:
        return QStringLiteral("none");
    case DockMode::Top:
        return QStringLiteral("top");
    case DockMode::Bottom:
        return QStringLiteral("bottom");
    case DockMode::Left:
        return QStringLiteral("left");
    case DockMode::Right:
        return QStringLiteral("right");
    case DockMode::TopLeft:
        return QStringLiteral("topLeft");
    case DockMode::TopRight:
        return QStringLiteral("topRight");
    case DockMode::BottomLeft:
        return QStringLiteral("bottomLeft");
    case DockMode::BottomRight:
        return QStringLiteral("bottomRight");
    }
    return {};
}

// Exact, case-sensitive match of a raw value; any other text gives nothing.
inline std::optional<DockMode> dockModeFromRaw(const QString& raw) {
    for (DockMode m : allDockModes)
        if (raw == rawValue(m))
            return m;
    return std::nullopt;
}
