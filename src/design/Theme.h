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
    static constexpr RGBA inkDisabled = RGBA::white(0.26);      // disabled controls, idle dial
    static constexpr RGBA fillFocus = RGBA::white(0.08);        // focused or lit text fields
    static constexpr RGBA selection = RGBA::white(0.2);         // selected note text

    // Shadows cast by raised surfaces.
    static constexpr RGBA shadow = RGBA(0, 0, 0, 0.4);        // tooltips, buttons, switch knob
    static constexpr RGBA shadowDeep = RGBA(0, 0, 0, 0.5);    // menus, side panel at full strength
    static constexpr RGBA shadowBanner = RGBA(0, 0, 0, 0.45); // alert banner
    // The main area's shade falling on the side panel: at its edge, then a third of the way in.
    static constexpr RGBA sidebarShade = RGBA(0, 0, 0, 0.55);
    static constexpr RGBA sidebarShadeMid = RGBA(0, 0, 0, 0.18);

    static constexpr RGBA tooltipText = RGBA::white(0.92);    // text in a tooltip bubble
    static constexpr RGBA tooltipEdge = RGBA::white(0.08);    // hairline round a tooltip bubble
    static constexpr RGBA bannerEdge = RGBA::white(0.35);     // light edge of the alert banner
    static constexpr RGBA menuRowHover = RGBA::white(0.07);   // hovered menu row
    static constexpr RGBA menuRowPressed = RGBA::white(0.12); // pressed menu row
    static constexpr RGBA rowHover = RGBA::white(0.05);       // hovered disclosure row
    static constexpr RGBA rowPressed = RGBA::white(0.04);     // pressed note row, over its hover

    // The dial.
    static constexpr RGBA dialTickMajor = RGBA::white(0.42); // every fifth minute tick
    static constexpr RGBA dialTickMinor = RGBA::white(0.2);  // the other minute ticks
    static constexpr RGBA dialRim = RGBA::white(0.06);       // circle the hand sweeps along
    static constexpr RGBA dialBarNext = RGBA::white(0.5);    // the session under way
    static constexpr RGBA dialBar = RGBA::white(0.16);       // sessions still to come
    static constexpr RGBA ringTrack = RGBA::white(0.12);     // timer ring's track
    static constexpr RGBA ringStill = RGBA::white(0.32);  // timer ring at rest, session unstarted
    static constexpr RGBA brandTrack = RGBA::white(0.16); // track of the brand mark's ring

    // Notes.
    static constexpr RGBA noteBold = RGBA::white(0.98);       // bold and heading text
    static constexpr RGBA noteSyntax = RGBA::white(0.5);      // markdown marks while editing
    static constexpr RGBA noteCodeFill = RGBA::white(0.07);   // behind inline code
    static constexpr RGBA noteDoneTitle = RGBA::white(0.736); // title of a done task
    static constexpr RGBA checkboxRing = RGBA::white(0.45);   // task checkbox at rest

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
    // How a control eases into and out of its hovered or pressed look.
    static Animation hover();
};
