/*
 * Gives each call a new watch without a parent, owned by the caller.
 */
#include <platform/X11OcclusionSource.h>

#include <platform/X11Occlusion.h>

std::unique_ptr<WindowOcclusion> X11OcclusionSource::watch(QWindow* window) {
    return std::make_unique<X11Occlusion>(window);
}
