/*
 * Draws a capsule button whose look fades in and out while the widget keeps its size.
 * setShownButton switches input, enabled state and tooltip at once and starts the fade; paintEvent
 * then turns the eased level into opacity and scale. The widget itself is never hidden here, so
 * its neighbours need not move.
 */
#include <window/controls/GhostButton.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/Tip.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// m_visible starts as the opposite of the request, so the setShownButton call at the end gets past
// its early return and applies the input state. Install the tooltip before that call, which looks
// it up.
GhostButton::GhostButton(const QString& name, bool visible, std::function<void()> action,
                         ControlLabel label, QWidget* parent)
    : Pressable(std::move(action), parent), m_name(name), m_visible(!visible),
      m_label(std::move(label)), m_shown(visible ? 1.0 : 0.0, this) {
    setAttribute(Qt::WA_TranslucentBackground);
    setHoverAnimation(Theme::hover());
    setFixedSize(sizeHint());
    Tip::install(this, m_name, false, Qt::AlignHCenter, 6, visible);
    setShownButton(visible);
}

QSize GhostButton::sizeHint() const {
    // At least as wide as high: a 30-point label gives 52, an 8-point one stays at 36.
    return {int(std::ceil(std::max(36.0, m_label.width() + 22))), 36};
}

void GhostButton::setShownButton(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    // A hidden button takes no clicks or hover: they reach whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    setEnabled(visible);
    if (Tip* tip = Tip::of(this))
        tip->setEnabled(visible);
    m_shown.animate(visible ? 1.0 : 0.0,
                    visible ? Animation::easeInOut(0.3).delayed(0.06) : Animation::easeInOut(0.3));
}

void GhostButton::paintEvent(QPaintEvent*) {
    const double shown = m_shown.value();
    if (shown <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(shown);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double scale = 0.8 + 0.2 * shown;
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);

    const double hover = hoverLevel();
    const QRectF frame(0, 0, width(), height());
    QPainterPath capsule;
    capsule.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    p.fillPath(capsule, toQColor(interpolate(Theme::fill, Theme::fillHover, hover)));
    m_label.draw(p, frame, toQColor(interpolate(Theme::ink2, Theme::ink, hover)));
}
