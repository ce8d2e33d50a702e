/*
 * Paints a preset as a dot sized by the hover and press levels, with a ring that grows and fades
 * with the selection. setSelected records the new state at once and animates a level between 0 and
 * 1, which paintEvent reads for the ring's size and opacity.
 */
#include <panels/PresetSwatch.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/Tip.h>

#include <QPainter>

PresetSwatch::PresetSwatch(const Preset& preset, bool selected, std::function<void()> action,
                           QWidget* parent)
    : Pressable(std::move(action), parent), m_preset(preset),
      m_colour(RGBA::fromHex(preset.hex).value_or(RGBA::white())), m_selected(selected),
      m_selection(selected ? 1.0 : 0.0, this) {
    setHoverAnimation(Theme::ease(0.2));
    setPressAnimation(Theme::ease(0.2));
    setFixedSize(27, 27);
    Tip::install(this, preset.name, false, Qt::AlignHCenter);
    // One colour of a set, of which one is in use.
    setAccessibleRole(QAccessible::RadioButton);
    setAccessibleOn(selected);
}

void PresetSwatch::setSelected(bool selected) {
    // A repeated call with the same state does not restart an animation under way.
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleOn(selected);
    m_selection.animate(selected ? 1.0 : 0.0, Theme::ease(0.3));
}

void PresetSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(13.5, 13.5);
    // Pressed shrinks it to 0.95, hovered grows it to 1.12.
    const double dot = 20 * interpolate(interpolate(1.0, 1.12, hoverLevel()), 0.95, pressLevel());
    // The dot is 20 across at rest, 22.4 when hovered and 19 when fully pressed, hovered or not.
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(m_colour));
    p.drawEllipse(centre, dot / 2, dot / 2);

    const double selection = m_selection.value();
    if (selection > 0) {
        // The ring is the 27-point circle's inner 1.5-point stroke, grown from 0.8.
        const double ring = 27 * interpolate(0.8, 1.0, selection);
        // The pen is centred on its path. Fully selected this gives 13.5 - 0.75 = 12.75, so the
        // stroke runs from 12 to 13.5, the widget's edge.
        const double r = ring / 2 - 0.75;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(toQColor(m_colour.opacity(selection)), 1.5));
        p.drawEllipse(centre, r, r);
    }
}
