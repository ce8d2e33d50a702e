#pragma once

class QWidget;

// Shows a child widget at an opacity: hidden at 0 (so it takes no clicks and costs no paint),
// drawn plainly at 1, and through an opacity effect only in between.
void setWidgetOpacity(QWidget* widget, double opacity);
