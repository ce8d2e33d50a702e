/*
 * Builds a row of four buttons whose clicks call the store, and mirrors the store's timer status
 * back onto them. A click changes no button directly: the store's timerChanged signal runs sync(),
 * which sets the play button's face and whether the other three show. place() works out the
 * positions from the widget's size, on construction and on each resize, so a change of status
 * alone moves nothing.
 */
#include <window/controls/TimerControls.h>

#include <design/access/FocusOrder.h>

#include <window/controls/GhostButton.h>
#include <window/controls/PlayButton.h>

#include <core/PomodoroStore.h>

#include <algorithm>
#include <cmath>

namespace {
// These widths must add up to rowSize's 288, and playSize must match its height; otherwise the
// play button leaves the middle of the row.
constexpr double groupWidth = 92;
constexpr double gap = 18;
constexpr double innerGap = 10;
constexpr double playSize = 68;
} // namespace

// Holds the store by reference, so the store must outlive this widget and its buttons' actions.
TimerControls::TimerControls(PomodoroStore& store, QWidget* parent)
    : QWidget(parent), m_store(store) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The starting state is read here because sync() runs only when the timer next changes.
    const bool running = store.timer().status == TimerStatus::Running;
    const bool active = store.timer().status != TimerStatus::Idle;
    // Created first, so it lies beneath the ghost buttons its glow reaches into.
    m_play = new PlayButton(
        running, playSize, [this] { m_store.toggle(); }, this);
    m_stop = new GhostButton(
        tr("Stop session"), active, [this] { m_store.stop(); },
        ControlLabel::glyph(Lucide::square, 12, 0, true), this);
    m_skip = new GhostButton(
        tr("Skip phase"), active, [this] { m_store.skip(); },
        ControlLabel::glyph(Lucide::skipForward, 13, 2, true), this);
    m_add = new GhostButton(
        tr("Add 5 minutes"), active, [this] { m_store.addFiveMinutes(); },
        ControlLabel::caption(QStringLiteral("+5")), this);
    // Tab walks them as they sit, left to right.
    setFocusParts(this, [this] { return QList<QWidget*>{m_stop, m_play, m_skip, m_add}; });
    connect(&store, &PomodoroStore::timerChanged, this, &TimerControls::sync);
    resize(sizeHint());
    // A widget not yet shown gets its resize event only later, so the children are placed
    // explicitly.
    place();
}

QSize TimerControls::sizeHint() const {
    return {rowSize.width(), rowSize.height() + 2 * PlayButton::reach(playSize)};
}

QSize TimerControls::minimumSizeHint() const {
    return rowSize;
}

QRectF TimerControls::rowRect() const {
    return {(width() - rowSize.width()) / 2.0, (height() - rowSize.height()) / 2.0,
            double(rowSize.width()), double(rowSize.height())};
}

void TimerControls::sync() {
    const TimerStatus status = m_store.timer().status;
    // Running shows pause and the ghost buttons, paused shows start and still the ghost buttons,
    // idle shows start alone.
    m_play->setRunning(status == TimerStatus::Running);
    const bool active = status != TimerStatus::Idle;
    for (GhostButton* ghost : {m_stop, m_skip, m_add})
        ghost->setShownButton(active);
}

void TimerControls::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void TimerControls::place() {
    const QRectF row = rowRect();
    const double mid = row.center().y();
    auto at = [mid](QWidget* w, double x) {
        w->move(int(std::lround(x)), int(std::lround(mid - w->height() / 2.0)));
    };
    // Left group: its content against the trailing edge.
    at(m_stop, row.left() + groupWidth - m_stop->width());
    // The play button's widget is centred on its face, whatever room the widget has.
    const double playCentre = row.left() + groupWidth + gap + playSize / 2;
    // The widget stays square and shrinks to the room there is: in a height of 68 its side is at
    // most 68, and it spans 110 to 178 about the centre at 144.
    const int side = std::min({m_play->sizeHint().width(), height(), width()});
    m_play->setGeometry(int(std::lround(playCentre - side / 2.0)),
                        int(std::lround(mid - side / 2.0)), side, side);
    // Right group: its content from the leading edge.
    const double right = row.left() + groupWidth + gap + playSize + gap;
    // Starts at 92 + 18 + 68 + 18 = 196. With a skip button 30 wide, the add button follows at
    // 236.
    at(m_skip, right);
    at(m_add, right + m_skip->width() + innerGap);
}
