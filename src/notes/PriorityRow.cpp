/*
 * Draws one task and animates it between its states. Setters, pointer and focus events and the
 * menu change plain flags, which become targets for four animated levels: highlight, Options
 * button, done and collapse. Painting reads the first three, while frame() passes the button's
 * level and the collapse on to widget opacity and layout on each frame. The row changes no task
 * itself: it reports the id through its actions and waits for its owner to call the setters.
 */
#include <notes/PriorityRow.h>

#include <notes/PriorityRules.h>
#include <notes/RowMenu.h>
#include <notes/TaskCheckbox.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/PanelAct.h>
#include <design/motion/FrameClock.h>
#include <design/motion/WidgetOpacity.h>

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double slotWidth = 16, slotHeight = 20, gap = 12;
// The title starts 28 points after the left padding: 16 for the checkbox slot and 12 for the gap.
constexpr double titleX = PriorityRow::padX + slotWidth + gap;
constexpr double lineSpacing = 3;
constexpr double radius = 8;
// While the row is active its title's first line fades out under the Options button.
constexpr double maskHeight = 20, maskFade = 24, maskClear = 28;
const Animation feedback = Theme::hover();

// The title is measured and its strike placed with this same font; a difference between the two
// would put the strike at the wrong height.
QFont titleFont() {
    return Theme::ui(14);
}
} // namespace

PriorityRow::PriorityRow(const QString& key, const PriorityTask& task, Actions actions,
                         MenuState& menus, QWidget* parent)
    : QWidget(parent), m_key(key), m_task(task), m_actions(std::move(actions)), m_lit(0.0, this),
      m_actLevel(0.0, this), m_doneLevel(0.0, this), m_collapse(0.0, this),
      m_title(task.title, titleFont(), lineSpacing) {
    // The title wraps, so the layout has to ask for a height that fits the width it gives.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(task.title);

    // A click only reports the id, read at that moment. The checked look comes back through
    // setDone once the owner has accepted the check-off.
    m_checkbox = new TaskCheckbox(
        false,
        [this] {
            if (m_actions.onCheck)
                m_actions.onCheck(m_task.id);
        },
        this);
    PanelAct::Fields options;
    options.icon = Lucide::moreHorizontal;
    options.name = tr("Options");
    options.action = [this] {
        // Buttons take the focus from Tab only, so a focused one was pressed from the keyboard,
        // which then goes into the menu and comes back here when it closes.
        const bool fromKeyboard = m_options->hasFocus();
        // The focus is read before this call, since opening the menu may move it. The call may
        // also have closed the menu, hence the second test before the keyboard is sent there.
        m_menu->toggle();
        if (fromKeyboard && m_menu->isOpen())
            m_menu->focusWhenOpen(m_options);
    };
    m_options = new PanelAct(options, this);
    // Faded out but present, so that Tab reaches it; the keyboard landing on it lights the row
    // as the pointer does.
    setWidgetOpacity(m_options, 0, true);
    m_options->installEventFilter(this);
    nameControls();

    // The menu gets a function instead of a finished list, so its entries can follow the row's
    // index and task.
    m_menu = new RowMenu(menus, this, PriorityRules::menuId(key), m_options,
                         [this] { return menuItems(); });
    // The row settles its own look before it emits, so whoever listens finds it up to date.
    connect(m_menu, &RowMenu::openChanged, this, [this](bool open) {
        m_options->setOn(open);
        activeChanged();
        Q_EMIT menuOpenChanged(open);
    });
}

PriorityRow::~PriorityRow() = default;

void PriorityRow::nameControls() {
    // Every row has them: the tooltips say "Complete" and "Options", the names say which
    // priority they are for.
    m_checkbox->setAccessibleName(tr("Complete: ") + m_task.title);
    m_options->setFullName(tr("Options for ") + m_task.title);
}

QList<PanelMenuItem> PriorityRow::menuItems() const {
    // The entries hold copies of what they need: choosing one may remove this row.
    auto with = [id = m_task.id](const std::function<void(const QString&)>& action) {
        return [action, id] {
            if (action)
                action(id);
        };
    };
    QList<PanelMenuItem> items;
    // The first row has nowhere to move up to, so its menu holds Delete alone.
    if (m_index >= 1)
        items.append(PanelMenuItem(Lucide::arrowUp, tr("Move to top"), with(m_actions.onTop)));
    items.append(
        PanelMenuItem(Lucide::trash2, tr("Delete"), with(m_actions.onDelete)).withDanger());
    return items;
}

bool PriorityRow::isMenuOpen() const {
    return m_menu->isOpen();
}

// A checked row gives up its Options button even under the pointer.
bool PriorityRow::isActive() const {
    return (m_hovering || isMenuOpen() || m_options->hasFocus()) && !m_done;
}

bool PriorityRow::showsRule() const {
    return m_index >= 1 && !m_hideRule && !m_hovering && !isMenuOpen();
}

// The early return lets the list hand over every task on each change without measuring the title
// again.
void PriorityRow::setTask(const PriorityTask& task) {
    if (task == m_task)
        return;
    m_task = task;
    setAccessibleName(task.title);
    nameControls();
    m_title = WrappedText(task.title, titleFont(), lineSpacing);
    // The new title may wrap to another number of lines, so the layout must ask for the height
    // again.
    updateGeometry();
    update();
}

void PriorityRow::setIndex(int index) {
    if (index == m_index)
        return;
    m_index = index;
    m_menu->refresh(); // "Move to top" comes or goes
    update();
}

void PriorityRow::setDone(bool done) {
    if (done == m_done)
        return;
    // Set before activeChanged, which reads it through isActive to decide whether the button
    // stays.
    m_done = done;
    m_checkbox->setDone(done);
    m_doneLevel.animate(done ? 1.0 : 0.0, Animation::easeInOut(0.3));
    activeChanged();
}

void PriorityRow::setRemoving(bool removing) {
    if (removing == m_removing)
        return;
    m_removing = removing;
    // The 0.22 corresponds to the list's default collapse time of 220 ms; change them together, or
    // the row is removed before it has finished folding or lingers after it.
    m_collapse.animate(removing ? 1.0 : 0.0, Theme::ease(0.22));
    // Connecting comes before frame(), because frame() drops the connection again when nothing is
    // moving. In the other order a finished animation would leave the row tied to the clock.
    followFrames();
    frame();
}

void PriorityRow::setMenuUp(bool up) {
    if (up == m_menuUp)
        return;
    m_menuUp = up;
    RowMenu::Placement placement;
    placement.up = up;
    m_menu->setPlacement(placement);
}

void PriorityRow::setHideRule(bool hide) {
    if (hide == m_hideRule)
        return;
    m_hideRule = hide;
    update();
}

// Called after every change of hover, focus, menu or done. The highlight follows the pointer and
// the open menu; the button also follows keyboard focus and disappears once the row is done.
void PriorityRow::activeChanged() {
    const bool lit = m_hovering || isMenuOpen();
    m_lit.animate(lit ? 1.0 : 0.0, feedback);
    const bool active = isActive();
    m_actLevel.animate(active ? 1.0 : 0.0, feedback);
    // Clickable only while active, even while it fades out.
    m_options->setAttribute(Qt::WA_TransparentForMouseEvents, !active);
    followFrames();
    frame();
    update();
}

// UniqueConnection keeps repeated calls from stacking up connections. It works for member
// functions but not for lambdas, so the slot must stay a named method.
void PriorityRow::followFrames() {
    if (window() != this)
        connect(FrameClock::of(this), &FrameClock::frame, this, &PriorityRow::frame,
                Qt::UniqueConnection);
}

// Fades and folding change child widgets and the layout, which a repaint cannot do: they
// follow the window's frames while they move, and let go of the clock when they rest.
void PriorityRow::frame() {
    setWidgetOpacity(m_options, m_actLevel.value(), true);
    const double collapse = m_collapse.value();
    if (collapse > 0 || m_collapse.isAnimating()) {
        setWidgetOpacity(this, std::max(1 - collapse, 0.001));
        // Asks for a new layout only when the rounded height really changes; heightForWidth then
        // answers with the shrunken value.
        if (heightForWidth(width()) != height())
            updateGeometry();
    }
    // The highlight and done levels are left out of this test because only painting reads them.
    if (!m_actLevel.isAnimating() && !m_collapse.isAnimating() && window() != this)
        disconnect(FrameClock::of(this), &FrameClock::frame, this, &PriorityRow::frame);
}

// The text gets what remains after titleX and the right padding, but at least 1 point in a very
// narrow row. Its height counts as no less than the checkbox slot: a title 17 high still takes 20,
// plus the padding above and below.
double PriorityRow::naturalHeight(double width) const {
    const double text = m_title.height(std::max(width - titleX - padX, 1.0));
    return 2 * padY + std::max(slotHeight, text);
}

// Rounded up so that a fractional text height is not cut off. A natural height of 37 at half
// collapse gives 18.5 and so 19; at full collapse the result is 0.
int PriorityRow::heightForWidth(int width) const {
    return int(std::ceil(naturalHeight(width) * (1 - m_collapse.value())));
}

// Before the first layout the width may be tiny and would wrap the title into a tall column, so at
// least 200 is assumed.
QSize PriorityRow::sizeHint() const {
    const int w = std::max(width(), 200);
    return {w, heightForWidth(w)};
}

// No floor of its own, so the hint does not stand in the way of folding to nothing.
QSize PriorityRow::minimumSizeHint() const {
    return {0, 0};
}

void PriorityRow::resizeEvent(QResizeEvent*) {
    // The checkbox's click area is centred on its slot and spills over it.
    const QPointF slotCentre(padX + slotWidth / 2, padY + slotHeight / 2);
    // The centre lies 8 points right of and 10 points below the padding, whatever size the click
    // area has.
    m_checkbox->move(int(std::lround(slotCentre.x() - TaskCheckbox::side / 2.0)),
                     int(std::lround(slotCentre.y() - TaskCheckbox::side / 2.0)));
    m_options->move(int(width() - padX - m_options->width()), 7);
}

void PriorityRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // The row updates itself first and then tells the list, which hides the rule of the row below.
    m_hovering = true;
    activeChanged();
    if (m_actions.onHover)
        m_actions.onHover(true);
}

void PriorityRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovering = false;
    activeChanged();
    if (m_actions.onHover)
        m_actions.onHover(false);
}

// Only watches: the event still reaches the button. Qt has already moved the focus when it sends
// these events, so hasFocus() in isActive gives the new state.
bool PriorityRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_options &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        activeChanged();
    return QWidget::eventFilter(watched, event);
}

// Colours are looked up while painting and none are stored, so a repaint is enough.
void PriorityRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

void PriorityRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double lit = m_lit.value();
    if (lit > 0) {
        QPainterPath shape;
        // The highlight keeps its natural height while the row folds, so its lower part is clipped
        // instead of the rounded shape being squashed.
        const QRectF frame(0, 0, width(), naturalHeight(width()));
        shape.addRoundedRect(frame, radius, radius);
        p.fillPath(shape, toQColor(RGBA::white(0.05 * lit)));
    }
    if (showsRule())
        p.fillRect(QRectF(padX, 0, width() - 2 * padX, 1), toQColor(Theme::divider));
    paintTitle(p, QRectF(titleX, padY, std::max(width() - titleX - padX, 1.0), height()));
}

void PriorityRow::paintTitle(QPainter& p, const QRectF& area) {
    const QTextLayout& layout = m_title.layout(area.width());
    const RGBA rest = m_index == 0 ? Theme::ink : Theme::inkRow;
    const double done = m_doneLevel.value();
    const QColor colour = toQColor(interpolate(rest, Theme::ink3, done));
    const double fade = m_actLevel.value();

    // Title and strike are drawn by one function, so the direct path and the masked one below look
    // alike. `at` is the title's top left corner in the painter used.
    auto draw = [&](QPainter& painter, QPointF at) {
        m_title.draw(painter, at, area.width(), colour);
        if (done <= 0)
            return;
        // The strike comes in with the dimming.
        const QFontMetricsF metrics(titleFont());
        const QColor strike = toQColor(Theme::ink3.opacity(done));
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // An empty line would otherwise get a strike of no width.
            if (line.naturalTextWidth() <= 0)
                continue;
            const double y = at.y() + line.y() + line.ascent() - metrics.strikeOutPos();
            painter.fillRect(QRectF(at.x() + line.x(), y - metrics.lineWidth() / 2,
                                    line.naturalTextWidth(), metrics.lineWidth()),
                             strike);
        }
    };
    // A row at rest is drawn directly and needs no layer.
    if (fade <= 0) {
        draw(p, area.topLeft());
        return;
    }
    // Draw the title into a layer and cut its first line's end away with a mask.
    const double dpr = devicePixelRatioF();
    // The layer is sized in device pixels: 200 points at a ratio of 1.5 make 300 pixels. With the
    // ratio set on the image, the drawing below can keep to points. A new QImage holds undefined
    // pixels, hence the transparent fill.
    QImage layer(QSize(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        // The braces end this painter before the finished layer is drawn onto the row.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        draw(lp, QPointF(0, 0));
        // DestinationIn multiplies what is already drawn by the mask's alpha, so the mask's black
        // never shows. Only the filled rectangle is affected, which leaves the lines below the
        // first whole.
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // In an area 300 wide the title is whole up to 248, fades until 272 and is at its faintest
        // from there on.
        const double clearStart = area.width() - maskClear;
        const double fadeStart = clearStart - maskFade;
        QLinearGradient mask(fadeStart, 0, clearStart, 0);
        const QColor kept(0, 0, 0, 255);
        // The button's level sets how much is cut: at 0.5 the alpha is 128, so about half of the
        // text remains under it; at 1 nothing does.
        const QColor cut(0, 0, 0, int(std::lround(255 * (1 - fade))));
        mask.setColorAt(0, kept);
        mask.setColorAt(1, cut);
        // Past its end the gradient keeps its last colour, over the clear strip.
        lp.fillRect(QRectF(fadeStart, 0, area.width() - fadeStart, maskHeight), mask);
    }
    p.drawImage(area.topLeft(), layer);
}
