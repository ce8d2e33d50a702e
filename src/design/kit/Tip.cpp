#include <design/kit/Tip.h>

#include <design/kit/TipBubble.h>

#include <core/SharedTimer.h>

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
constexpr char tipProperty[] = "larkspanTip";
}

Tip::Tip(QWidget* target) : QObject(target), m_target(target) {
    target->installEventFilter(this);
    target->setProperty(tipProperty, QVariant::fromValue<QObject*>(this));
}

Tip::~Tip() {
    delete m_bubble;
}

Tip* Tip::of(const QWidget* target) {
    return qobject_cast<Tip*>(target->property(tipProperty).value<QObject*>());
}

void Tip::dismissWithin(QWidget* part) {
    // Each tip is a child of its view, so the part's own tip and those of its views are all
    // below it.
    for (Tip* tip : part->findChildren<Tip*>())
        tip->setHovering(false);
}

Tip* Tip::install(QWidget* target, const QString& text, bool above, Qt::Alignment align, double gap,
                  bool enabled) {
    Tip* tip = of(target);
    if (!tip)
        tip = new Tip(target);
    tip->m_above = above;
    tip->m_align = align & Qt::AlignHorizontal_Mask;
    tip->m_gap = gap;
    tip->setText(text);
    tip->setEnabled(enabled);
    return tip;
}

void Tip::setText(const QString& text) {
    m_text = text;
    // Named for accessibility whether or not the bubble may show.
    m_target->setAccessibleName(text);
    if (m_bubble)
        m_bubble->setText(text);
    updateBubble();
}

void Tip::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    updateBubble();
}

QWidget* Tip::bubble() const {
    return m_bubble;
}

bool Tip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Enter:
            setHovering(true);
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            setHovering(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Tip::setHovering(bool hovering) {
    m_hovering = hovering;
    // Every enter or leave cancels the wait; an enter starts a fresh one. The wait is a call
    // on the program's shared timer, so it follows that timer's clock.
    SharedTimer& timer = SharedTimer::instance();
    timer.cancel(this);
    if (!hovering) {
        setShown(false);
        return;
    }
    timer.at(this, this, SharedTimer::now() + m_timing.delayMs / 1000.0, [this] {
        if (m_hovering)
            setShown(true);
    });
}

void Tip::setShown(bool shown) {
    if (shown == m_shown)
        return;
    m_shown = shown;
    updateBubble();
}

QRectF Tip::bubbleFrame() const {
    return placement().frame;
}

Tip::Placement Tip::placement() const {
    QWidget* window = m_target->window();
    const QSizeF size = TipBubble::sizeFor(m_text);
    const QRectF view(m_target->mapTo(window, QPointF(0, 0)), QSizeF(m_target->size()));
    double x = view.center().x() - size.width() / 2;
    if (m_align & Qt::AlignLeft)
        x = view.left();
    else if (m_align & Qt::AlignRight)
        x = view.right() - size.width();
    const double y = m_above ? view.top() - m_gap - size.height() : view.bottom() + m_gap;
    QRectF screen;
    if (QScreen* on = window->screen())
        screen =
            QRectF(on->availableGeometry()).translated(-QPointF(window->mapToGlobal(QPoint())));
    return place({QPointF(x, y), size}, view, QSizeF(window->size()), screen, m_gap);
}

QRectF Tip::keepInside(const QRectF& bubble, const QRectF& view, const QSizeF& window, double gap) {
    QRectF frame = bubble;
    // Past the bottom or the top, the bubble goes to the view's other side where it fits.
    if (frame.bottom() > window.height() && view.top() - gap - frame.height() >= 0)
        frame.moveBottom(view.top() - gap);
    else if (frame.top() < 0 && view.bottom() + gap + frame.height() <= window.height())
        frame.moveTop(view.bottom() + gap);
    // Sideways it slides in, keeping a small inset from the window's edges; a bubble wider
    // than the window starts at its left inset.
    const double right = window.width() - edgeInset - frame.width();
    frame.moveLeft(std::max(edgeInset, std::min(frame.left(), right)));
    return frame;
}

Tip::Placement Tip::place(const QRectF& bubble, const QRectF& view, const QSizeF& window,
                          const QRectF& screen, double gap) {
    const QRectF inside = keepInside(bubble, view, window, gap);
    if (QRectF(QPointF(), window).contains(inside))
        return {inside, true};
    // Without a screen to go by, nothing bounds the bubble.
    const QRectF room = screen.isEmpty() ? QRectF(-1e6, -1e6, 2e6, 2e6) : screen;
    QRectF frame = bubble;
    const bool below = bubble.center().y() >= view.center().y();
    const double under = window.height() + gap;
    const double over = -gap - frame.height();
    const bool roomUnder = under + frame.height() <= room.bottom();
    const bool roomOver = over >= room.top();
    if (below)
        frame.moveTop(!roomUnder && roomOver ? over : under);
    else
        frame.moveTop(!roomOver && roomUnder ? under : over);
    const double right = room.right() - edgeInset - frame.width();
    frame.moveLeft(std::max(room.left() + edgeInset, std::min(frame.left(), right)));
    return {frame, false};
}

void Tip::updateBubble() {
    const bool visible = m_shown && m_enabled;
    if (!visible && !m_bubble)
        return;
    QWidget* window = m_target->window();
    if (!visible) {
        if (m_bubble->parentWidget() == window)
            m_bubble->setVisibleAnimated(false);
        else
            delete m_bubble;
        return;
    }
    const Placement where = placement();
    if (!m_bubble || m_bubble->parentWidget() != window || m_bubble->isOutside() == where.inside) {
        delete m_bubble;
        m_bubble = new TipBubble(window, !where.inside);
        m_bubble->setText(m_text);
    }
    m_bubble->place(where.inside ? where.frame
                                 : where.frame.translated(QPointF(window->mapToGlobal(QPoint()))));
    m_bubble->raise();
    m_bubble->setVisibleAnimated(true);
}
