#include <window/controls/PlayButton.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>
#include <design/kit/Tip.h>
#include <design/paint/Shadow.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

struct ShadowLook {
    double radius;
    QPointF offset;
};

ShadowLook glowLook(bool small, bool hovered) {
    if (small)
        return hovered ? ShadowLook{7, {0, 7}} : ShadowLook{5, {0, 5}};
    return hovered ? ShadowLook{17, {0, 14}} : ShadowLook{12, {0, 10}};
}

} // namespace

PlayButton::PlayButton(bool running, double size, std::function<void()> action, QWidget* parent)
    : Pressable(std::move(action), parent), m_running(running), m_size(size) {
    setAttribute(Qt::WA_TranslucentBackground);
    setHoverAnimation(Theme::ease(0.25));
    setPressAnimation(Animation::easeOut(0.08));
    m_tipAnchor = new QWidget(this);
    m_tipAnchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
    placeFace();
    Tip::install(m_tipAnchor, tipText(), false, Qt::AlignHCenter, tipGap());
    // The anchor only places the bubble: assistive technology presses the button, so the
    // button is what must say "Start" or "Pause".
    setAccessibleName(tipText());
}

int PlayButton::reach(double size) {
    // The hovered glow's blur (about 1.5 radii) plus its drop.
    const ShadowLook glow = glowLook(size < 40, true);
    return int(std::ceil(glow.radius * 1.5 + glow.offset.y()));
}

QSize PlayButton::sizeHint() const {
    const int side = int(std::ceil(m_size * m_viewScale + 2 * reach(m_size) * m_viewScale));
    return {side, side};
}

QSize PlayButton::minimumSizeHint() const {
    const int side = int(std::ceil(m_size * m_viewScale));
    return {side, side};
}

QRectF PlayButton::faceRect() const {
    const double s = m_size * m_viewScale;
    return {width() / 2.0 - s / 2, height() / 2.0 - s / 2, s, s};
}

void PlayButton::setViewScale(double scale) {
    if (scale == m_viewScale)
        return;
    m_viewScale = scale;
    updateGeometry();
    placeFace();
    update();
}

QString PlayButton::tipText() const {
    return m_running ? tr("Pause") : tr("Start");
}

void PlayButton::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    Tip::install(m_tipAnchor, tipText(), false, Qt::AlignHCenter, tipGap());
    setAccessibleName(tipText());
    update();
}

QPainterPath PlayButton::focusRingShape() const {
    // Round the face with a dark gap between, so the ring reads apart from a face of the same
    // colour; inside the room the glow keeps free, narrower where a tiny window leaves the
    // button less room than that, so the ring is never cut.
    const double room =
        (std::min(width(), height()) - faceRect().width()) / 2 - Theme::focusRingWidth / 2;
    const double gap = std::clamp(room, 0.0, Theme::focusRingWidth / 2 + 4);
    QPainterPath path;
    path.addEllipse(faceRect().adjusted(-gap, -gap, gap, gap));
    return path;
}

double PlayButton::faceScale() const {
    const double press = pressLevel();
    return 1 + 0.05 * hoverLevel() * (1 - press) - 0.05 * press;
}

void PlayButton::resizeEvent(QResizeEvent* event) {
    Pressable::resizeEvent(event);
    placeFace();
}

void PlayButton::placeFace() {
    setHitArea(faceRect());
    m_tipAnchor->setGeometry(faceRect().toAlignedRect());
}

void PlayButton::stateChanged() {
    // Pressing eases out quickly; letting go settles with the standard curve.
    setPressAnimation(isPressed() ? Theme::ease(0.25) : Animation::easeOut(0.08));
    // The tooltip follows hover of the face, told through its anchor.
    if (isHovered() != m_anchorHovered) {
        m_anchorHovered = isHovered();
        if (m_anchorHovered) {
            const QPointF centre(m_tipAnchor->width() / 2.0, m_tipAnchor->height() / 2.0);
            QEnterEvent enter(centre, m_tipAnchor->mapTo(window(), centre),
                              m_tipAnchor->mapToGlobal(centre));
            QCoreApplication::sendEvent(m_tipAnchor, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(m_tipAnchor, &leave);
        }
    }
}

void PlayButton::paintEvent(QPaintEvent*) {
    const RGBA accent = accentOf(this);
    const bool small = isSmall();
    const double hover = hoverLevel();
    // Drawn at the natural size about the widget's centre, then scaled.
    const QRectF face(width() / 2.0 - m_size / 2, height() / 2.0 - m_size / 2, m_size, m_size);
    const double r = m_size / 2;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = faceScale() * m_viewScale;
    p.translate(face.center());
    p.scale(scale, scale);
    p.translate(-face.center());

    // The glow: the resting and the hovered shadow cross-faded by the hover level, so both
    // stay cached blurs instead of a new blur per frame of the animation.
    const ShadowLook rest = glowLook(small, false);
    const ShadowLook lifted = glowLook(small, true);
    drawShadow(p, face, r, rest.radius, rest.offset, accent.opacity(0.55 * 0.8 * (1 - hover)));
    if (hover > 0)
        drawShadow(p, face, r, lifted.radius, lifted.offset, accent.opacity(0.75 * 0.8 * hover));
    drawShadow(p, face, r, small ? 1.5 : 3, QPointF(0, small ? 1 : 2), Theme::shadow);

    QLinearGradient body(face.topLeft(), face.bottomLeft());
    body.setColorAt(0, toQColor(accent.mix(RGBA::white(), 0.88)));
    body.setColorAt(0.55, toQColor(accent));
    body.setColorAt(1, toQColor(accent.mix(RGBA::black(), 0.86)));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(face);

    // A gloss on the upper rim.
    QLinearGradient gloss(QPointF(face.center().x(), face.top()),
                          QPointF(face.center().x(), face.top() + 0.22 * m_size));
    gloss.setColorAt(0, toQColor(RGBA::white(0.45 + 0.05 * hover)));
    gloss.setColorAt(1, toQColor(RGBA::white(0)));
    p.setPen(QPen(QBrush(gloss), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));

    const double g = glyphSize();
    QPointF centre = face.center();
    if (!m_running)
        centre.rx() += small ? 1 : 2;
    Icon::draw(p, QRectF(centre.x() - g / 2, centre.y() - g / 2, g, g),
               m_running ? Lucide::pause : Lucide::play, toQColor(Theme::onAccent), 0, true);
}
