#pragma once

#include <design/kit/PanelText.h>

// A caption paragraph under a panel's heading or control; wraps onto as many lines as needed.
class PanelCap : public PanelText {
    Q_OBJECT
public:
    explicit PanelCap(const QString& text, QWidget* parent = nullptr);
};
