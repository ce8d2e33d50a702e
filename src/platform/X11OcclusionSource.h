#pragma once

#include <platform/OcclusionSource.h>

// The X server's reports of covered windows (see X11Occlusion); off X11 its watches never
// report a window covered.
class X11OcclusionSource : public OcclusionSource {
public:
    std::unique_ptr<WindowOcclusion> watch(QWindow* window) override;
};
