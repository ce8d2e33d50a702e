#pragma once

#include <core/RGBA.h>

#include <QImage>
#include <QString>

// The tray's break pill: the remaining time in a rounded pill of the break colour, filled with
// dark digits, or outlined with digits in the pill colour.
class TrayPill {
public:
    TrayPill() = delete;

    // A square image `side` pixels wide (tray icons are square); the text shrinks to fit.
    // The colour's own alpha is not used: the pill is always opaque.
    static QImage image(const QString& text, RGBA color, bool filled, int side);
};
