#pragma once

class QWidget;

// Shows a child widget at an opacity: hidden at 0 (so it takes no clicks and costs no paint),
// drawn plainly at 1, and through an opacity effect only in between. With `keepPresent`, a
// widget at 0 stays shown but draws nothing, so assistive technology still finds it and Tab
// still reaches it (quiet mode hides controls from the eye only).
void setWidgetOpacity(QWidget* widget, double opacity, bool keepPresent = false);
