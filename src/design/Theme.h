#pragma once

#include <design/motion/Animation.h>

#include <core/RGBA.h>

#include <QFont>

// The program's one look: dark only, so nothing here follows the desktop's colour scheme.
// Colours, fonts and the standard animation come only from here, the accent, or an RGBA
// computed from them.
class Theme {
public:
    Theme() = delete;

    static constexpr RGBA background = RGBA::fromRgb(0x121214); // main window
    static constexpr RGBA panel = RGBA::fromRgb(0x0B0B0D);      // side panel, full-screen alert
    static constexpr RGBA tooltip = RGBA::fromRgb(0x232326);    // tooltip bubble, hover labels
    static constexpr RGBA onAccent = RGBA::fromRgb(0x1A1A1C);   // text and icons on accent fill
    static constexpr RGBA ink = RGBA::white(0.95);              // primary text, hovered controls
    static constexpr RGBA inkRow = RGBA::white(0.86);           // row labels, button titles
    static constexpr RGBA ink2 = RGBA::white(0.76);             // secondary text, icons at rest
    static constexpr RGBA ink3 = RGBA::white(0.62);             // captions, section headings
    static constexpr RGBA inkFaint = RGBA::white(0.46);         // placeholders, faint text
    static constexpr RGBA fill = RGBA::white(0.05);             // button fill at rest
    static constexpr RGBA fillInset = RGBA::white(0.06);        // text fields, inset wells
    static constexpr RGBA fillHover = RGBA::white(0.12);        // hovered buttons, icon actions
    static constexpr RGBA stroke = RGBA::white(0.12);           // hairline borders of surfaces
    static constexpr RGBA divider = RGBA::white(0.08);          // separators between rows
    static constexpr RGBA strokeFocus = RGBA::white(0.24);      // border of a focused field
    static constexpr RGBA warn = RGBA::fromRgb(0xF0B35F);       // warning text

    // The ring a control draws in the accent while it has keyboard focus: its stroke width
    // and the corner radius it takes round a rectangular control, in points.
    static constexpr double focusRingWidth = 2;
    static constexpr double focusRingRadius = 6;
    // Just inside the ring a dark line, so the ring stays plain on a control filled with the
    // accent itself (a switch that is on, the chosen style).
    static constexpr RGBA focusRingInner = RGBA::fromRgb(0x0B0B0D);
    static constexpr double focusRingInnerWidth = 1.5;

    // The opacity of a control that this desktop cannot serve (switched off, takes no press).
    static constexpr double unavailableOpacity = 0.35;

    // Width of the side panel in points.
    static constexpr double sidebarWidth = 408;

    // Interface text: Inter at `size` points.
    static QFont ui(double size, QFont::Weight weight = QFont::Normal);
    // Timer digits: a rounded face (Dosis) at `size` points, lightest by default. Qt cannot
    // switch on tabular figures, so lay digits out with DigitCells to keep them from jumping.
    static QFont digits(double size, QFont::Weight weight = QFont::ExtraLight);
    // Code-like text (colour values): a monospaced face at `size` points.
    static QFont mono(double size, QFont::Weight weight = QFont::Normal);

    // The standard animation: fast start, gentle settle, no overshoot.
    static Animation ease(double seconds);
};
