#pragma once

#include <QColor>

#include <optional>

class QImage;

// The colour the tray icon draws in over a tray that names none (XEmbed trays without
// _NET_SYSTEM_TRAY_COLORS, such as trayer): taken from the tray's own background, so the
// picture stands out whatever the desktop's palette says.
class TrayInk {
public:
    static const QColor light;
    static const QColor dark;

    // Light ink over a dark background, dark over a light one: whichever contrasts more.
    static QColor on(const QColor& background);
    // The tray's background in `iconArea`, a picture of the screen where the icon sits: its
    // corners, which every picture of the icon leaves clear, the middle one by lightness so
    // that a stray pixel does not count. Nothing for an empty picture.
    static std::optional<QColor> backgroundOf(const QImage& iconArea);
};
