#pragma once

#include <platform/WindowOcclusion.h>

#include <memory>

class QWindow;

// Makes the watch that tells whether other windows cover a window whole. The views ask it for
// each native window they draw in, so a window nobody can see costs no frames; where the
// window system cannot say (or nobody was given a source), windows never count as covered.
class OcclusionSource {
public:
    virtual ~OcclusionSource() = default;
    // A watch over `window` for as long as the returned object lives.
    virtual std::unique_ptr<WindowOcclusion> watch(QWindow* window) = 0;
};
