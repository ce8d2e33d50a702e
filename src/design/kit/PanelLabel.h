#pragma once

#include <design/kit/PanelText.h>

// A section heading of a panel; `first` marks the one at the top, which sits closer to it.
class PanelLabel : public PanelText {
    Q_OBJECT
public:
    explicit PanelLabel(const QString& text, bool first = false, QWidget* parent = nullptr);
};
