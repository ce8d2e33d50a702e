#pragma once

#include <panels/Preset.h>

#include <design/kit/Pressable.h>
#include <design/motion/Animated.h>

// One preset colour as a round swatch; a ring around it marks the one in use.
class PresetSwatch : public Pressable {
    Q_OBJECT
public:
    PresetSwatch(const Preset& preset, bool selected, std::function<void()> action,
                 QWidget* parent = nullptr);

    const Preset& preset() const { return m_preset; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {27, 27}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Preset m_preset;
    RGBA m_colour;
    bool m_selected;
    Animated<double> m_selection;
};
