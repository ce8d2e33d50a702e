/*
 * Draws the round check button and animates it between open and done. setDone records the state
 * and sends two levels towards 0 or 1: one blends the colours, the other draws the mark.
 * paintEvent combines both with the hover level on each repaint.
 */
#include <notes/TaskCheckbox.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/Tip.h>

#include <QEvent>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double box = 14;
constexpr double ringWidth = 1.25;
// The check mark's corners in the 14-point box.
constexpr QPointF markStart(4, 7.3), markCorner(6.1, 9.4), markEnd(10, 5.2);
} // namespace

// Both levels start at their end values, so a box built done appears complete without animating.
TaskCheckbox::TaskCheckbox(bool done, std::function<void()> action, QWidget* parent)
    : Pressable(std::move(action), parent), m_done(done), m_doneLevel(done ? 1.0 : 0.0, this),
      m_trim(done ? 1.0 : 0.0, this) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(side, side);
    setHoverAnimation(Theme::hover());
    // A check box: completing is then told as its turning checked, which a screen reader
    // speaks where the focus stands.
    setAccessibleRole(QAccessible::CheckBox);
    setAccessibleOn(done);
    Tip::install(this, tr("Complete"), false, Qt::AlignLeft);
}

void TaskCheckbox::setDone(bool done) {
    // An unchanged state returns early, so repeated calls start no new animation.
    if (done == m_done)
        return;
    m_done = done;
    setAccessibleOn(done);
    m_doneLevel.animate(done ? 1.0 : 0.0, Animation::easeInOut(0.3));
    m_trim.animate(done ? 1.0 : 0.0, Theme::ease(0.26).delayed(0.06));
}

void TaskCheckbox::changeEvent(QEvent* event) {
    Pressable::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update(); // the accent moved
}

void TaskCheckbox::paintEvent(QPaintEvent*) {
    const RGBA accent = accentOf(this);
    const double hover = hoverLevel();
    const double done = m_doneLevel.value();
    // Hover is blended first and done last: at done 1 the fill is the plain accent, hovered or
    // not.
    const RGBA fill =
        interpolate(interpolate(accent.opacity(0), accent.opacity(0.16), hover), accent, done);
    const RGBA ring = interpolate(interpolate(Theme::checkboxRing, accent, hover), accent, done);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(side / 2.0, side / 2.0);
    // The origin moves to the centre so that the pressed scale shrinks the drawing about its
    // middle, then back to the box's corner.
    p.translate(centre);
    if (isPressed())
        p.scale(0.9, 0.9);
    p.translate(-box / 2, -box / 2);

    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(fill));
    p.drawEllipse(QRectF(0, 0, box, box));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(toQColor(ring), ringWidth));
    // The pen straddles its path, so an inset of 0.625 keeps the ring's outer edge within the box.
    const double in = ringWidth / 2;
    p.drawEllipse(QRectF(in, in, box - 2 * in, box - 2 * in));

    const double trim = m_trim.value();
    if (trim <= 0)
        return;
    // The mark draws in along its length.
    const double first = QLineF(markStart, markCorner).length();
    const double second = QLineF(markCorner, markEnd).length();
    // The legs measure about 2.97 and 5.73. At trim 0.5, 4.35 is to be drawn: the whole first leg
    // and 1.38 of the second, about 24% of it.
    double left = trim * (first + second);
    QPainterPath mark(markStart);
    if (left <= first) {
        mark.lineTo(QLineF(markStart, markCorner).pointAt(left / first));
    } else {
        mark.lineTo(markCorner);
        left -= first;
        // The cap keeps the mark from running past markEnd should the ratio come out above 1.
        mark.lineTo(QLineF(markCorner, markEnd).pointAt(std::min(left / second, 1.0)));
    }
    p.setPen(QPen(toQColor(Theme::onAccent), 1.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mark);
}
