#include <window/sidebar/Sidebar.h>

#include <design/access/FocusOrder.h>
#include <design/access/UnseenSubtree.h>

#include <design/motion/WidgetOpacity.h>
#include <window/chrome/DisplayName.h>
#include <window/sidebar/SidePanelState.h>
#include <window/sidebar/SidebarEdge.h>
#include <window/sidebar/SidebarShadow.h>
#include <window/sidebar/TabButton.h>

#include <account/Account.h>
#include <core/PomodoroStore.h>
#include <design/RGBAColor.h>
#include <design/access/AccessibleRole.h>
#include <design/kit/ChoiceGroup.h>
#include <design/kit/PanelButton.h>
#include <design/kit/ScrollHover.h>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The content's insets inside the scroll area; a panel at its least height fills the rest.
constexpr int contentTop = 4;
constexpr int contentSide = 32;
constexpr int contentBottom = 28;
constexpr int fadeHeight = 20;
constexpr char bleedProperty[] = "larkspanSidebarBleed";

// The user's name in the footer: a plain button that brightens under the pointer.
class NameButton : public Pressable {
public:
    NameButton(const QString& name, std::function<void()> action, QWidget* parent)
        : Pressable(std::move(action), parent), m_name(name) {
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(name);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(Theme::ui(12.5));
        return {int(std::ceil(metrics.horizontalAdvance(m_name))),
                int(std::ceil(metrics.height()))};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(Theme::ui(12.5));
        p.setPen(toQColor(isHovered() ? Theme::ink : Theme::ink2));
        // One line: a line break in the name is drawn as a space.
        QString line = m_name;
        line.replace(u'\n', u' ');
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(p.font()).elidedText(line, Qt::ElideRight, width()));
    }

private:
    QString m_name;
};

// The footer's hairline along its top edge.
class FooterBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRectF(0, 0, width(), 1), toQColor(Theme::divider));
    }
};

// The bottom of the panel area melts into the surface over its last 20 points. The surface
// is opaque, so painting it in over a gradient looks the same as fading the content out.
class BottomFade : public QWidget {
public:
    explicit BottomFade(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, toQColor(Theme::panel.opacity(0)));
        fade.setColorAt(1, toQColor(Theme::panel));
        p.fillRect(rect(), fade);
    }
};
} // namespace

void Sidebar::setBleeds(QWidget* panel) {
    panel->setProperty(bleedProperty, true);
}

bool Sidebar::bleeds(const QWidget* panel) {
    return panel && panel->property(bleedProperty).toBool();
}

Sidebar::Sidebar(PomodoroStore& store, Account& account, SidePanelState& panelState,
                 const QString& noteLabel, bool beneath, bool shown, double glow, QWidget* parent)
    : QWidget(parent), m_store(store), m_account(account), m_panelState(panelState),
      m_noteLabel(noteLabel), m_beneath(beneath), m_shown(shown), m_panelView(panelState.view()),
      m_shownLevel(shown ? 1.0 : 0.0, this), m_entry(1.0, this) {
    setFixedWidth(int(Theme::sidebarWidth));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Built whole before a screen reader sees any of it; the body shows when the sidebar
    // first slides in.
    UnseenSubtree::mark(this);

    m_body = new QWidget(this);
    UnseenSubtree::mark(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildTabRow(column);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The panels lie straight on the sidebar's surface.
    QPalette clear = m_scroll->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    m_scroll->setPalette(clear);
    m_scroll->installEventFilter(this);
    new ScrollHover(m_scroll);
    // Tab goes through the panel's controls, never stopping on the scroll area itself; the
    // area scrolls to each control Tab reaches.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(contentSide - panelBleed, contentTop,
                                        contentSide - panelBleed, contentBottom);
    m_contentLayout->setSpacing(0);
    m_scroll->setWidget(m_content);
    column->addWidget(m_scroll, 1);
    m_fade = new BottomFade(m_body);

    m_footerBar = new FooterBar(m_body);
    m_footerLayout = new QHBoxLayout(m_footerBar);
    m_footerLayout->setContentsMargins(32, 12, 20, 16);
    m_footerLayout->setSpacing(0);
    column->addWidget(m_footerBar);
    // The tab row lies over the panel area, where an entering panel may pass under it.
    m_body->layout()->itemAt(0)->widget()->raise();

    m_edge = new SidebarEdge(beneath, beneath ? glow : 0, this);
    m_shadow = new SidebarShadow(this);

    // Whatever brings the keyboard to a control of the panel (Tab from the tabs or the footer,
    // a shortcut, a field that takes the focus itself) brings the control into sight at once,
    // clear of the fade at the bottom; the scroll area does so only for Tab among its own.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_content->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 0, fadeHeight + 8);
    });
    connect(&m_panelState, &SidePanelState::viewChanged, this, &Sidebar::viewChanged);
    connect(&m_account, &Account::userChanged, this, &Sidebar::buildFooter);
    buildFooter();
    showPanel(false);
    updateShadow(Animation{});
    applyMotion();
}

Sidebar::~Sidebar() {
    delete m_shadow; // a sibling, not a child
}

void Sidebar::buildTabRow(QVBoxLayout* column) {
    auto* row = new QWidget(m_body);
    m_tabRow = row;
    row->setFixedHeight(72);
    auto* layout = new QHBoxLayout(row);
    // The tabs start 9 points early so that the first icon lines up with the panels' inset.
    layout->setContentsMargins(32 - 9, 20, 22, 12);
    layout->setSpacing(8);
    // The tabs sit in a list of their own, as assistive technology expects page tabs to.
    auto* tabList = new QWidget(row);
    AccessibleRole::set(tabList, QAccessible::PageTabList);
    tabList->setAccessibleName(tr("Panels"));
    auto* tabs = new QHBoxLayout(tabList);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(2);
    for (PanelView tab : PanelViews::tabs) {
        auto* button = new TabButton(
            tab, tab == m_panelState.view(), [this, tab] { m_panelState.open(tab); }, tabList);
        tabs->addWidget(button, 0, Qt::AlignVCenter);
        m_tabs.append(button);
    }
    new ChoiceGroup({m_tabs.cbegin(), m_tabs.cend()}, int(m_tabs.size()),
                    ChoiceGroup::Arrows::choose, tabList);
    layout->addWidget(tabList, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // The host draws its pin button over this slot.
    layout->addSpacing(32);
    layout->setAlignment(Qt::AlignTop);
    column->addWidget(row);
}

void Sidebar::buildFooter() {
    delete m_footer;
    m_footer = new QWidget(m_footerBar);
    auto* line = new QHBoxLayout(m_footer);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    if (const auto& user = m_account.user()) {
        line->addWidget(
            new NameButton(
                displayName(*user), [this] { m_panelState.open(PanelView::account); }, m_footer),
            0, Qt::AlignVCenter);
        line->addStretch(1);
        PanelButton::Fields out;
        out.title = tr("Sign out");
        out.icon = Lucide::logOut;
        out.small = true;
        // Not awaited: the footer changes when the user is gone.
        out.action = [this] { m_account.signOut(); };
        line->addWidget(new PanelButton(out, m_footer), 0, Qt::AlignVCenter);
    } else {
        auto* label = new QLabel(tr("Not signed in"), m_footer);
        label->setFont(Theme::ui(12.5));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, toQColor(Theme::ink2));
        label->setPalette(palette);
        line->addWidget(label, 0, Qt::AlignVCenter);
        line->addStretch(1);
        PanelButton::Fields in;
        in.title = tr("Sign in");
        in.icon = Lucide::logIn;
        in.small = true;
        in.action = [this] {
            m_panelState.open(PanelView::account);
            // Pressed by key, the keyboard goes on into the form.
            if (Pressable::pressedByKey())
                takeFocus();
        };
        line->addWidget(new PanelButton(in, m_footer), 0, Qt::AlignVCenter);
    }
    m_footerLayout->addWidget(m_footer);
    m_footer->show();
}

double Sidebar::glow() const {
    return m_edge->glow();
}

void Sidebar::setNoteLabel(const QString& label) {
    if (label == m_noteLabel)
        return;
    m_noteLabel = label;
    Q_EMIT noteLabelChanged(label);
}

void Sidebar::setBeneath(bool beneath) {
    if (beneath == m_beneath)
        return;
    m_beneath = beneath;
    m_edge->setBeneath(beneath);
    if (!beneath)
        m_edge->setGlow(0);
    updateShadow(Animation{});
    applyMotion();
}

void Sidebar::setShown(bool shown, const Animation& animation) {
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (!shown)
        dropFocusRequest();
    m_shownLevel.animate(shown ? 1.0 : 0.0, animation);
    updateShadow(animation);
    applyMotion();
    followFrames();
}

void Sidebar::setGlow(double glow) {
    // The glow belongs to the presentation beneath the main area only.
    m_edge->setGlow(m_beneath ? glow : 0);
}

void Sidebar::setFactory(PanelFactory factory) {
    m_factory = std::move(factory);
    showPanel(false);
}

void Sidebar::updateShadow(const Animation& animation) {
    m_shadow->setStrength(!m_beneath && m_shown ? 1.0 : 0.0, animation);
}

void Sidebar::viewChanged() {
    const PanelView view = m_panelState.view();
    for (TabButton* tab : m_tabs)
        tab->setOn(tab->tab() == view);
    if (view != m_panelView) {
        m_panelView = view;
        showPanel(true);
    }
}

void Sidebar::showPanel(bool animated) {
    dropFocusRequest();
    // The old panel leaves at once; only the new one has an entrance.
    delete m_panelHolder;
    m_panelHolder = nullptr;
    m_panel = m_factory ? m_factory(m_panelView, *this) : nullptr;
    // The content is laid out wide enough for a panel that bleeds; others keep to the column.
    const int side = bleeds(m_panel) ? 0 : panelBleed;
    if (m_panelView == PanelView::account) {
        m_panelHolder = new QWidget(m_content);
        UnseenSubtree::mark(m_panelHolder);
        auto* column = new QVBoxLayout(m_panelHolder);
        column->setContentsMargins(side, 0, side, 0);
        column->setSpacing(0);
        auto* heading = new QLabel(PanelViews::title(PanelView::account), m_panelHolder);
        heading->setFont(Theme::ui(15, QFont::DemiBold));
        QPalette palette = heading->palette();
        palette.setColor(QPalette::WindowText, toQColor(Theme::ink));
        heading->setPalette(palette);
        column->addWidget(heading);
        column->addSpacing(8);
        if (m_panel)
            column->addWidget(m_panel);
        column->addStretch(1);
    } else if (m_panel) {
        m_panelHolder = new QWidget(m_content);
        UnseenSubtree::mark(m_panelHolder);
        auto* column = new QVBoxLayout(m_panelHolder);
        column->setContentsMargins(side, 0, side, 0);
        column->addWidget(m_panel);
        column->addStretch(1);
    }
    // Shown by applyMotion below: at once without an entrance, else with the entrance's first
    // visible frame. Shown here as well, it would be hidden again at the entrance's start and
    // shown once more, and the panel's work on showing (a request to the service, a question
    // on the bus, a chart's growth) would run twice.
    if (m_panelHolder)
        m_contentLayout->addWidget(m_panelHolder);
    m_scroll->verticalScrollBar()->setValue(0);
    if (animated) {
        m_entry.set(0);
        m_entry.animate(1, Theme::ease(0.5));
        followFrames();
    } else {
        m_entry.set(1);
    }
    applyMotion();
}

QWidget* Sidebar::focusTarget() const {
    for (TabButton* tab : std::as_const(m_tabs))
        if (tab->isOn())
            return tab;
    // A panel still hidden for its entrance holds no stop yet.
    const QList<QWidget*> stops = tabStops(m_content);
    return stops.isEmpty() ? nullptr : stops.first();
}

void Sidebar::takeFocus() {
    dropFocusRequest();
    // On screen already (not hidden, nor slid out of the window): at once, so keys typed right
    // after land there.
    if (QWidget* target = focusTarget();
        target && target->isVisible() && !target->visibleRegion().isEmpty()) {
        target->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_focusPending = true;
}

bool Sidebar::settled() const {
    if (!m_shown || m_entry.isAnimating() || m_shownLevel.isAnimating())
        return false;
    // Floating over the main area, the host slides it in: it is in once it lies whole inside.
    return m_beneath || (parentWidget() && parentWidget()->rect().contains(geometry()));
}

void Sidebar::giveFocusOnceSettled() {
    if (!m_focusPending || !settled())
        return;
    QWidget* target = focusTarget();
    if (!target || !target->isVisible() || target->visibleRegion().isEmpty())
        return;
    m_focusPending = false;
    // After the paint under way, not inside it.
    QMetaObject::invokeMethod(
        this,
        [target = QPointer<QWidget>(target)] {
            if (target && target->isVisible())
                target->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void Sidebar::dropFocusRequest() {
    m_focusPending = false;
}

void Sidebar::applyMotion() {
    const double shownLevel = m_beneath ? m_shownLevel.value() : 1.0;
    m_body->move(int(std::lround(hiddenShift * (1 - shownLevel))), 0);
    setWidgetOpacity(m_body, shownLevel);

    const double entry = m_entry.value();
    const int shift = int(std::lround(entryShift * (1 - entry)));
    m_contentLayout->setContentsMargins(contentSide - panelBleed + shift, contentTop,
                                        contentSide - panelBleed - shift, contentBottom);
    if (m_panelHolder)
        setWidgetOpacity(m_panelHolder, std::max(entry, 0.001));
    // Called on every frame of the motion, the last one included.
    giveFocusOnceSettled();
}

void Sidebar::followFrames() {
    if (m_entry.isAnimating() || m_shownLevel.isAnimating())
        connect(FrameClock::of(this), &FrameClock::frame, this, &Sidebar::frame,
                Qt::UniqueConnection);
}

void Sidebar::frame(double now) {
    applyMotion();
    if (!m_entry.isAnimatingAt(now) && !m_shownLevel.isAnimatingAt(now))
        disconnect(FrameClock::of(this), &FrameClock::frame, this, &Sidebar::frame);
}

void Sidebar::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    giveFocusOnceSettled();
}

void Sidebar::resizeEvent(QResizeEvent*) {
    m_body->resize(size());
    m_edge->setGeometry(rect());
    m_edge->raise();
    m_body->layout()->activate();
    const QRect area = m_scroll->geometry();
    m_fade->setGeometry(area.left(), area.bottom() + 1 - fadeHeight, area.width(), fadeHeight);
    m_fade->raise();
    m_body->layout()->itemAt(0)->widget()->raise();
}

bool Sidebar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll && event->type() == QEvent::Resize) {
        const double height = std::max(m_scroll->height() - 32.0, 0.0);
        const QRect area = m_scroll->geometry();
        m_fade->setGeometry(area.left(), area.bottom() + 1 - fadeHeight, area.width(), fadeHeight);
        if (height != m_minHeight) {
            m_minHeight = height;
            Q_EMIT panelMinHeightChanged(height);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Sidebar::paintEvent(QPaintEvent*) {
    // The children follow the motion on the clock's frames, not here: moved from a paint, they
    // would ask for another paint at once, and the window would repaint as fast as it can.
    QPainter(this).fillRect(rect(), toQColor(Theme::panel));
}
