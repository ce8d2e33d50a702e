#pragma once

#include <design/kit/PanelRow.h>

#include <functional>
#include <optional>

class ToggleSwitch;

// A labelled on/off row. It never keeps the value itself: a click reports the value the user
// asked for, and the switch moves only when the caller hands that value back through setOn.
class ToggleRow : public PanelRow {
    Q_OBJECT
public:
    ToggleRow(const QString& label, const std::optional<QString>& caption, bool first, bool isOn,
              std::function<void(bool)> onChange, QWidget* parent = nullptr);

    bool isOn() const;
    // The value the caller holds now.
    void setOn(bool on);
    ToggleSwitch* toggle() const;

private:
    std::function<void(bool)> m_onChange;
};
