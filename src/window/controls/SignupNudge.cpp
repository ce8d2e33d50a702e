/*
 * Paints a capsule that fades and slides as it is shown or hidden, with two child buttons laid
 * over it for the text and the cross. m_level drives opacity and offset, m_hoverLevel the colours
 * of the capsule and the text. setShow() and setHovering() start these animations and connect
 * frame() to the frame clock, which calls place() to move and repaint the children until both
 * values rest. The children paint themselves, so they read level() back from the pill to fade with
 * it. Hiding the pill and calling markDone() after a click are left to the actions passed in.
 */
#include <window/controls/SignupNudge.h>

#include <window/controls/Nudge.h>

#include <core/UserDefaults.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>
#include <design/kit/Pressable.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double leadingPad = 14;
constexpr double trailingPad = 6;
constexpr double spacing = 4;
constexpr double crossSide = 22;

// Rounded up once here, so that the pill's width, the text button's width and the cross's position
// all rest on the same number.
double textWidth() {
    return std::ceil(QFontMetricsF(Theme::ui(13)).horizontalAdvance(SignupNudge::text()));
}

// The text part of the pill: a plain button whose whole rectangle takes the click; its colour
// follows the hover of the whole pill.
class AcceptButton : public Pressable {
public:
    AcceptButton(SignupNudge* pill, std::function<void()> action)
        : Pressable(std::move(action), pill), m_pill(pill) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAccessibleName(SignupNudge::text());
    }
    // place() passes the hover level on every frame, so an unchanged value returns without asking
    // for a repaint.
    void setInk(double hover) {
        if (hover == m_hover)
            return;
        m_hover = hover;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The pill's painter opacity does not reach its child widgets, so each child applies the
        // level itself.
        p.setOpacity(m_pill->level());
        p.setFont(Theme::ui(13));
        p.setPen(toQColor(interpolate(Theme::ink2, Theme::ink, m_hover)));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, SignupNudge::text());
    }

private:
    SignupNudge* m_pill;
    double m_hover = 0;
};

// The cross. Its disc and stroke follow its own hover, while the text follows that of the whole
// pill.
class DismissButton : public Pressable {
public:
    DismissButton(SignupNudge* pill, std::function<void()> action)
        : Pressable(std::move(action), pill), m_pill(pill) {
        setAttribute(Qt::WA_TranslucentBackground);
        setHoverAnimation(Theme::hover());
        setAccessibleName(tr("Dismiss"));
        setFixedSize(int(crossSide), int(crossSide));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_pill->level());
        const double hover = hoverLevel();
        if (hover > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(toQColor(Theme::fillHover.opacity(hover)));
            p.drawEllipse(QRectF(0, 0, crossSide, crossSide));
        }
        Icon::draw(p, QRectF(5, 5, 12, 12), Lucide::x,
                   toQColor(interpolate(Theme::ink3, Theme::ink, hover)), 1.75);
    }

private:
    SignupNudge* m_pill;
};
} // namespace

SignupNudge::SignupNudge(bool show, std::function<void()> accept, std::function<void()> dismiss,
                         QWidget* parent)
    : QWidget(parent), m_show(show), m_level(show ? 1.0 : 0.0, this), m_hoverLevel(0.0, this) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    // Both buttons must exist before place() and applyShow() run, as these use them unchecked.
    m_accept = new AcceptButton(this, std::move(accept));
    m_dismiss = new DismissButton(this, std::move(dismiss));
    setFixedSize(sizeHint());
    place();
    applyShow();
}

bool SignupNudge::isDone(const UserDefaults& defaults) {
    return defaults.boolValue(doneKey).value_or(false);
}

void SignupNudge::markDone(UserDefaults& defaults) {
    defaults.set(doneKey, true);
}

void SignupNudge::setShow(bool show) {
    if (show == m_show)
        return;
    m_show = show;
    m_level.animate(show ? 1.0 : 0.0, Theme::ease(0.5));
    followFrames();
    applyShow();
}

// Takes effect at once, ahead of the fade: a pill on its way out already lets the pointer through,
// and its disabled buttons take no key presses.
void SignupNudge::applyShow() {
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_show);
    m_accept->setEnabled(m_show);
    m_dismiss->setEnabled(m_show);
    // Hover is dropped here rather than left to a leave event, so a hidden pill does not keep its
    // hover colours.
    if (!m_show)
        setHovering(false);
    place();
    update();
}

QRectF SignupNudge::pillRect() const {
    return {0, 0, double(width()), Nudge::pillHeight};
}

QSize SignupNudge::sizeHint() const {
    // The parts around the text add up to 14 + 4 + 22 + 6 = 46, so a text 210 wide gives 256. The
    // height includes the drop, so the lowered pill still fits.
    const double w = leadingPad + textWidth() + spacing + crossSide + trailingPad;
    return {int(std::ceil(w)), int(Nudge::pillHeight + Nudge::drop)};
}

void SignupNudge::place() {
    const double level = m_level.value();
    // With a drop of 6, level 1 gives 0, level 0.5 gives 3 and level 0 gives 6. The children move
    // by whole points while paintEvent() shifts the capsule by the exact fraction.
    const int dy = int(std::lround(Nudge::drop * (1 - level)));
    const int h = int(Nudge::pillHeight);
    m_accept->setGeometry(int(leadingPad), dy, int(textWidth()), h);
    m_dismiss->move(int(leadingPad + textWidth() + spacing), dy + (h - int(crossSide)) / 2);
    // A small change of level can round to the same position, yet the opacity has changed, so the
    // children are repainted explicitly. m_placedLevel starts at -1, which makes the first call
    // count as a change.
    if (level != m_placedLevel) {
        m_placedLevel = level;
        m_accept->update();
        m_dismiss->update();
    }
    // The cast holds because the constructor is the one place that sets m_accept, and it creates
    // an AcceptButton.
    static_cast<AcceptButton*>(m_accept)->setInk(m_hoverLevel.value());
}

void SignupNudge::setHovering(bool hovering) {
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hoverLevel.animate(hovering ? 1.0 : 0.0, Theme::hover());
    followFrames();
    update();
}

void SignupNudge::followFrames() {
    // The fade and the hover can overlap and each asks for frames; the unique connection keeps
    // frame() from running twice per tick.
    connect(FrameClock::of(this), &FrameClock::frame, this, &SignupNudge::frame,
            Qt::UniqueConnection);
}

void SignupNudge::frame(double now) {
    // Placed before the check, so the final values reach the children before the connection is
    // dropped.
    place();
    if (!m_level.isAnimatingAt(now) && !m_hoverLevel.isAnimatingAt(now))
        disconnect(FrameClock::of(this), &FrameClock::frame, this, &SignupNudge::frame);
}

void SignupNudge::enterEvent(QEnterEvent*) {
    setHovering(m_show);
}

void SignupNudge::leaveEvent(QEvent*) {
    setHovering(false);
}

void SignupNudge::paintEvent(QPaintEvent*) {
    // The children follow on the clock's frames (see frame()): placed from here, each paint
    // would bring the next at once.
    const double level = m_level.value();
    if (level <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(level);
    p.translate(0, Nudge::drop * (1 - level));
    QPainterPath capsule;
    const QRectF pill = pillRect();
    capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.fillPath(capsule, toQColor(interpolate(Theme::fill, Theme::fillHover, m_hoverLevel.value())));
}
