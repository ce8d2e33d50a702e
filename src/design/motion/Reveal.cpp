/*
 * Turns one eased level into the box's height, the child's opacity and its vertical offset.
 * setOpen starts the move and follows the window's frame signal. Each step applies a changed level
 * and has the layout ask for the new height; the step that finds the move over disconnects.
 */
#include <design/motion/Reveal.h>

#include <design/motion/WidgetOpacity.h>

#include <cmath>

Reveal::Reveal(QWidget* child, int gap, Gap side, double rise, bool open, QWidget* parent)
    : QWidget(parent), m_child(child), m_gap(gap), m_side(side), m_rise(rise),
      m_level(open ? 1.0 : 0.0, this) {
    child->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The shown level starts at -1, so this first step applies even a closed state.
    step();
}

int Reveal::childHeight(int width) const {
    return m_child->hasHeightForWidth() ? m_child->heightForWidth(width)
                                        : m_child->sizeHint().height();
}

int Reveal::heightForWidth(int width) const {
    // Rounded up: at level 0.5, gap 5 and child height 20 give 12.5, so 13.
    return int(std::ceil(level() * (m_gap + childHeight(width))));
}

QSize Reveal::sizeHint() const {
    const QSize child = m_child->sizeHint();
    return {child.width(), int(std::ceil(level() * (m_gap + child.height())))};
}

QSize Reveal::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void Reveal::setOpen(bool open, const Animation& animation) {
    m_level.animate(open ? 1.0 : 0.0, animation);
    if (m_level.isAnimating() && !m_clock) {
        // Follows every frame of the window until the move ends.
        m_clock = FrameClock::of(this);
        connect(m_clock, &FrameClock::frame, this, &Reveal::step);
    }
    step();
}

void Reveal::step() {
    const double level = m_level.value();
    // Comes before the equality check, so the connection ends even if the final level is already
    // shown.
    if (m_clock && !m_level.isAnimating()) {
        disconnect(m_clock, &FrameClock::frame, this, &Reveal::step);
        m_clock = nullptr;
    }
    if (level == m_shownLevel)
        return;
    m_shownLevel = level;
    setWidgetOpacity(m_child, level);
    updateGeometry();
    placeChild();
}

void Reveal::resizeEvent(QResizeEvent*) {
    placeChild();
}

void Reveal::placeChild() {
    const int height = childHeight(width());
    const double top = m_side == Gap::Above ? m_gap : 0;
    // With a rise of 8, level 0.25 puts the child 6 above its place.
    m_child->setGeometry(0, int(std::lround(top - m_rise * (1 - level()))), width(), height);
}
