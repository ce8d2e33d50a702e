#pragma once

// Whether translucent windows show what lies beneath them. On X11 that needs a compositing
// manager (the owner of _NET_WM_CM_S<screen>); without one a translucent window paints black.
// Other platforms (Wayland, offscreen) always composite.
bool compositorRunning();
