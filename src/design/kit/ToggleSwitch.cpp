/*
 * Draws a two-state switch whose value flips at once while its look follows. Clicks and callers
 * both go through setOn(), which stores the value, starts m_onLevel towards 0 or 1, tells
 * accessibility and emits the signal. paintEvent() blends the track and places the knob from that
 * level, with the hover and press levels on top.
 */
#include <design/kit/ToggleSwitch.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/paint/Brightness.h>
#include <design/paint/Shadow.h>

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

ToggleSwitch::ToggleSwitch(const QString& label, bool isOn, QWidget* parent)
    : Pressable({}, parent), m_label(label), m_on(isOn), m_onLevel(isOn ? 1.0 : 0.0, this) {
    setHoverAnimation(Animation::easeOut(0.25));
    setAction([this] { setOn(!m_on); });
    setFixedSize(34, 20);
    setAccessibleName(label);
    setAccessibleRole(QAccessible::CheckBox);
    setAccessibleOn(isOn);
}

void ToggleSwitch::setOn(bool on) {
    // m_on is updated before the signal goes out, so a listener that writes the same value back
    // stops here.
    if (on == m_on)
        return;
    m_on = on;
    m_onLevel.animate(on ? 1.0 : 0.0, Theme::ease(0.3));
    setAccessibleOn(on);
    QAccessibleValueChangeEvent change(this, on ? tr("On") : tr("Off"));
    QAccessible::updateAccessibility(&change);
    update();
    Q_EMIT isOnChanged(on);
}

void ToggleSwitch::changeEvent(QEvent* event) {
    Pressable::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update(); // the accent
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const double on = m_onLevel.value();
    const double hover = hoverLevel();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // Off: white at 0.14, 0.24 hovered. On: the accent, 0.05 brighter hovered. Between the
    // two the track crossfades.
    const RGBA offTrack = RGBA::white(interpolate(0.14, 0.24, hover));
    const RGBA onTrack = brightened(accentOf(this), 0.05 * hover);
    const QRectF track(0, 0, 34, 20);
    QPainterPath capsule;
    capsule.addRoundedRect(track, 10, 10);
    p.fillPath(capsule, toQColor(offTrack.opacity(1 - on)));
    p.fillPath(capsule, toQColor(onTrack.opacity(on)));

    // The knob shrinks about its own centre: off and at press level 1 it is 14.4 wide with its
    // left and top at 2.8, instead of 16 wide at 2.
    const double scale = 1 - 0.1 * pressLevel();
    const double x = interpolate(2, 16, on);
    const QRectF knob(x + 8 - 8 * scale, 10 - 8 * scale, 16 * scale, 16 * scale);
    drawShadow(p, knob, knob.width() / 2, 1.5, {0, 1}, Theme::shadow);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(knob);
}
