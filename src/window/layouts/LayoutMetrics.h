#pragma once

#include <core/DockMode.h>

// The four ways the main window lays out its content, by size and docking.
enum class MainLayout { Strip, Micro, Compact, Regular };

// The sizes the main view's layouts work out from the content area, w × h points.
class LayoutMetrics {
public:
    LayoutMetrics() = delete;

    // Docked at the top or bottom edge a bar (a narrow one shows the micro readout); a shorter
    // side under 150 the micro readout; under 360 × 560 the compact dial; else the regular
    // layout. Every threshold is strict: exactly 320, 150, 360 or 560 is large enough.
    static MainLayout choose(DockMode mode, double w, double h);

    // The micro readout's font and ring size: 0.16 w or 0.42 h, whichever is less, kept
    // within 14 to 22.
    static double microReadoutSize(double w, double h);
    // The micro layout's controls shrink in a window lower than 40, and also in one too narrow
    // for them, so they always fit; never above full size.
    static double microControlsScale(double w, double h, double controlsWidth);
    // Whether the micro layout's controls carry the window buttons.
    static bool microWindowButtons(double w) { return w >= 200; }

    // The compact layout's dial: the shorter side less 28, at least 120.
    static double compactDialSize(double w, double h);
    static bool compactWindowButtons(double dial) { return dial >= 300; }

    // The regular layout's dial in a main area `mainWidth` wide, and the gap above its
    // controls.
    static double regularDialSize(double mainWidth, double h);
    static double controlsGap(double h);

    // The smallest content the window may shrink to: no height limit while docked at an edge.
    static double minimumWidth() { return 90; }
    static double minimumHeight(DockMode mode) { return isEdge(mode) ? 0 : 40; }
};
