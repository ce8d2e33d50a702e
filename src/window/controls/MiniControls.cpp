/*
 * Lays out the small timer row by hand and keeps it in step with the store and the preferences.
 * Clicks go to the store or the preferences, and their change signals come back through sync and
 * syncPin, which update the buttons. Whether the stop button is hidden stands for the whole idle
 * or active state: naturalRowWidth and metrics read it, rowRect builds on them, and place
 * positions the children. Visibility and scale must therefore be set before anything is measured
 * or placed.
 */
#include <QCoreApplication>
#include <window/controls/MiniControls.h>

#include <window/chrome/WindowPreset.h>
#include <window/controls/MiniButton.h>
#include <window/controls/PlayButton.h>

#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <design/access/FocusOrder.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double playSize = 32;
constexpr double buttonSize = 32;

ControlLabel pinLabel(bool onTop) {
    return ControlLabel::glyph(Lucide::pin, 13, 1.9, onTop);
}
QString pinName(bool onTop) {
    return onTop ? QCoreApplication::translate("MiniControls", "Unpin from top")
                 : QCoreApplication::translate("MiniControls", "Pin on top");
}
} // namespace

MiniControls::MiniControls(PomodoroStore& store, LocalPrefs& prefs, bool windowButtons,
                           double tipGap, QWidget* parent)
    : QWidget(parent), m_store(store), m_prefs(prefs) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Created first, so it lies beneath the buttons its glow reaches into.
    m_play = new PlayButton(
        store.timer().status == TimerStatus::Running, playSize, [this] { m_store.toggle(); }, this);
    m_stop = new MiniButton(
        tr("Stop session"), ControlLabel::glyph(Lucide::square, 10, 0, true),
        [this] { m_store.stop(); }, false, tipGap, this);
    m_skip = new MiniButton(
        tr("Skip phase"), ControlLabel::glyph(Lucide::skipForward, 12, 2, true),
        [this] { m_store.skip(); }, false, tipGap, this);
    m_add = new MiniButton(
        tr("Add 5 minutes"), ControlLabel::caption(QStringLiteral("+5")),
        [this] { m_store.addFiveMinutes(); }, false, tipGap, this);
    // Without window buttons m_expand and m_pin stay null, so code that walks the row has to allow
    // for that.
    if (windowButtons) {
        m_expand = new MiniButton(
            tr("Expand timer"), ControlLabel::glyph(Lucide::maximize2, 13, 1.9, false),
            [this] { WindowPreset::toggle(m_prefs); }, false, tipGap, this);
        const bool onTop = prefs.alwaysOnTop();
        m_pin = new MiniButton(
            pinName(onTop), pinLabel(onTop),
            [this] { m_prefs.setAlwaysOnTop(!m_prefs.alwaysOnTop()); }, onTop, tipGap, this);
        connect(&prefs, &LocalPrefs::alwaysOnTopChanged, this, &MiniControls::syncPin);
    }
    // Tab walks them as they sit, left to right.
    setFocusParts(
        this, [this] { return QList<QWidget*>{m_stop, m_play, m_skip, m_add, m_expand, m_pin}; });
    connect(&store, &PomodoroStore::timerChanged, this, &MiniControls::sync);
    // Sets which buttons are hidden before sizeHint measures the row.
    sync();
    resize(sizeHint());
}

// Connected only when the pin button exists, so m_pin is not null here.
void MiniControls::syncPin() {
    const bool onTop = m_prefs.alwaysOnTop();
    m_pin->setName(pinName(onTop));
    m_pin->setOn(onTop);
    m_pin->setLabel(pinLabel(onTop));
}

void MiniControls::sync() {
    const TimerStatus status = m_store.timer().status;
    m_play->setRunning(status == TimerStatus::Running);
    const bool active = status != TimerStatus::Idle;
    // True when the buttons' hidden state no longer fits the status. isHidden is a button's own
    // flag; isVisible would also be false while the window is not shown. Going from running to
    // paused changes no length, so the layout is left alone.
    const bool changed = m_stop->isHidden() == active;
    for (MiniButton* b : {m_stop, m_skip, m_add})
        b->setVisible(active);
    if (changed) {
        updateGeometry();
        place();
    }
}

double MiniControls::naturalRowWidth() const {
    const bool active = !m_stop->isHidden();
    // Idle with window buttons: 3 items, 32 + 2 * 32 + 2 * 2 = 100. Active: 6 items, 202.
    const int items = 1 + (active ? 3 : 0) + (m_expand ? 2 : 0);
    return playSize + (items - 1) * buttonSize + (items - 1) * spacing;
}

MiniControls::Metrics MiniControls::metrics() const {
    const bool active = !m_stop->isHidden();
    const double row = naturalRowWidth();
    // The glow needs room beside the play button only where no button stands.
    const double reach = PlayButton::reach(playSize);
    const double before = active ? buttonSize + spacing : 0;
    const double after = row - before - playSize;
    const double s = m_scale;
    return {row * s, std::max(0.0, reach - before) * s, std::max(0.0, reach - after) * s};
}

void MiniControls::setScale(double scale) {
    if (scale == m_scale)
        return;
    m_scale = scale;
    m_play->setViewScale(scale);
    // The buttons take the new scale before place runs, since place reads their sizes.
    for (MiniButton* b : {m_stop, m_skip, m_add, m_expand, m_pin})
        if (b)
            b->setViewScale(scale);
    updateGeometry();
    place();
    update();
}

QSize MiniControls::sizeHint() const {
    const Metrics m = metrics();
    return {int(std::ceil(m.padLeft + m.rowWidth + m.padRight)),
            int(std::ceil((playSize + 2 * PlayButton::reach(playSize)) * m_scale))};
}

QSize MiniControls::minimumSizeHint() const {
    // The row alone, without the glow's room, so a tight layout may cut the glow but not the
    // buttons.
    return {int(std::ceil(metrics().rowWidth)), int(std::ceil(buttonSize * m_scale))};
}

QRectF MiniControls::rowRect() const {
    const Metrics m = metrics();
    const double free = width() - m.rowWidth;
    // Centred in the room the glow asks for, or simply centred when squeezed.
    const double total = m.padLeft + m.padRight;
    // For a row of 100 with padLeft 18: a width of 138 leaves 38 free, so the row starts at 18 +
    // 10 = 28. A width of 110 leaves 10, too little for the glow, and it starts at 5.
    const double left = total > 0 && free >= total ? m.padLeft + (free - total) / 2 : free / 2;
    const double rowHeight = buttonSize * m_scale;
    return {left, (height() - rowHeight) / 2, m.rowWidth, rowHeight};
}

void MiniControls::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void MiniControls::place() {
    const QRectF row = rowRect();
    const double mid = row.center().y();
    // Kept as a fraction and rounded only when a widget is moved, so rounding errors do not add up
    // along the row.
    double x = row.left();
    auto put = [&](QWidget* w) {
        if (!w || w->isHidden())
            return;
        const double side = buttonSize * m_scale;
        w->move(int(std::lround(x + side / 2 - w->width() / 2.0)),
                int(std::lround(mid - w->height() / 2.0)));
        x += side + spacing * m_scale;
    };
    put(m_stop);
    // The play widget is larger than its slot because it includes the glow: 68 at full scale, less
    // if this widget is lower or narrower. It is centred on the slot and overlaps its neighbours.
    const int side = std::min({m_play->sizeHint().width(), height(), width()});
    const double centre = x + playSize * m_scale / 2;
    m_play->setGeometry(int(std::lround(centre - side / 2.0)), int(std::lround(mid - side / 2.0)),
                        side, side);
    // Advances by the slot, not by the play widget's larger side.
    x += (playSize + spacing) * m_scale;
    put(m_skip);
    put(m_add);
    put(m_expand);
    put(m_pin);
}
