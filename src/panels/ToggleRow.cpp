#include <panels/ToggleRow.h>

#include <design/kit/ToggleSwitch.h>

ToggleRow::ToggleRow(const QString& label, const std::optional<QString>& caption, bool first,
                     bool isOn, std::function<void(bool)> onChange, QWidget* parent)
    : PanelRow(label, caption, first, new ToggleSwitch(label, isOn), parent),
      m_onChange(std::move(onChange)) {
    // The click asks; it does not flip the switch.
    toggle()->setAction([this] {
        const std::function<void(bool)> change = m_onChange; // the caller may rebuild the row
        if (change)
            change(!toggle()->isOn());
    });
}

ToggleSwitch* ToggleRow::toggle() const {
    return static_cast<ToggleSwitch*>(trailing());
}

bool ToggleRow::isOn() const {
    return toggle()->isOn();
}

void ToggleRow::setOn(bool on) {
    toggle()->setOn(on);
}
