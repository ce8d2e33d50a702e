#pragma once

#include <window/sidebar/PanelView.h>

#include <design/kit/Pressable.h>
#include <design/motion/Animated.h>

// One tab of the sidebar's tab row: the panel's icon alone, or, while selected, its icon and
// title on a soft fill. An unselected tab names its panel in a tooltip.
class TabButton : public Pressable {
    Q_OBJECT
public:
    TabButton(PanelView tab, bool on, std::function<void()> action, QWidget* parent = nullptr);

    PanelView tab() const { return m_tab; }
    bool isOn() const { return m_on; }
    // Selecting shows the title, sliding in from the right as the button widens.
    void setOn(bool on, bool animated = true);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double titleWidth() const;

    PanelView m_tab;
    bool m_on;
    Animated<double> m_onLevel;
    int m_hintWidth = 0;
};
