/*
 * Turns the window's size and docking into a layout and the sizes of its parts, by plain
 * arithmetic with no state.
 */
#include <window/layouts/LayoutMetrics.h>

#include <algorithm>

MainLayout LayoutMetrics::choose(DockMode mode, double w, double h) {
    // Docking is judged first, so a bar's height has no say.
    if (mode == DockMode::Top || mode == DockMode::Bottom)
        return w < 320 ? MainLayout::Micro : MainLayout::Strip;
    if (std::min(w, h) < 150)
        return MainLayout::Micro;
    if (w < 360 || h < 560)
        return MainLayout::Compact;
    return MainLayout::Regular;
}

double LayoutMetrics::microReadoutSize(double w, double h) {
    return std::max(std::min(std::min(0.16 * w, 0.42 * h), 22.0), 14.0);
}

double LayoutMetrics::microControlsScale(double w, double h, double controlsWidth) {
    double scale = std::min(h / 40, 1.0);
    // Skipping a width of zero avoids dividing by it and leaves the height alone to set the scale.
    if (controlsWidth > 0)
        scale = std::min(scale, w / controlsWidth);
    return std::max(scale, 0.0);
}

double LayoutMetrics::compactDialSize(double w, double h) {
    return std::max(std::min(w, h) - 28, 120.0);
}

double LayoutMetrics::regularDialSize(double mainWidth, double h) {
    // For a main area 600 wide and 700 high this is 294, within both the width's 552 and the
    // height's 400.
    const double c = std::clamp(0.42 * h, 260.0, 520.0);
    // Never negative, though the layout is chosen only from 560 high.
    return std::max(std::min(h - 300, std::max(160.0, std::min(mainWidth - 48, c))), 0.0);
}

double LayoutMetrics::controlsGap(double h) {
    return std::clamp(0.045 * h, 20.0, 52.0);
}
