#pragma once

class QWidget;

// Asks for the user's attention on `window` without taking the focus: the window manager's
// demands-attention state and the urgency hint, both until the window is next activated.
// Does nothing without a window; only the demands-attention state off X11.
void requestAttention(QWidget* window);
