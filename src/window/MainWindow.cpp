#include <window/MainWindow.h>

#include <window/Docking.h>
#include <window/MainWindowAccessible.h>
#include <window/chrome/EdgeGrip.h>
#include <window/chrome/OpeningFrame.h>
#include <window/chrome/WindowButton.h>

#include <core/UserDefaults.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <design/access/FocusOrder.h>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

constexpr int gripThickness = 5;
constexpr int cornerGrip = 12;
// The button row: the first button's left edge and the distance between their left edges,
// with their centres this far below the top.
constexpr int buttonsLeft = 22;
constexpr int buttonsStep = 20;
constexpr int buttonsCentreY = 36;
// The largest frame the saved text may describe.
constexpr int frameLimit = 100'000;

} // namespace

MainWindow::MainWindow(UserDefaults& defaults, QWidget* parent)
    : MainWindow(defaults, Timing(), parent) {}

MainWindow::MainWindow(UserDefaults& defaults, const Timing& timing, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_defaults(defaults), m_timing(timing),
      m_frameTimer(new QTimer(this)) {
    static const bool accessible = [] {
        QAccessible::installFactory(&MainWindowAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
    setWindowTitle(QStringLiteral("Larkspan"));
    resize(defaultSize);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(Theme::background));
    setPalette(pal);
    setAutoFillBackground(true);

    const WindowButton::Kind kinds[] = {WindowButton::Kind::Close, WindowButton::Kind::Minimise,
                                        WindowButton::Kind::Zoom};
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i] = new WindowButton(kinds[i], this);
    // Closing only hides: the program lives on and shows the window again when reopened.
    connect(m_buttons[0], &WindowButton::clicked, this, &QWidget::close);
    connect(m_buttons[1], &WindowButton::clicked, this, &QWidget::showMinimized);
    connect(m_buttons[2], &WindowButton::clicked, this, &MainWindow::toggleZoom);

    const Qt::Edges edges[] = {Qt::LeftEdge,
                               Qt::RightEdge,
                               Qt::TopEdge,
                               Qt::BottomEdge,
                               Qt::TopEdge | Qt::LeftEdge,
                               Qt::TopEdge | Qt::RightEdge,
                               Qt::BottomEdge | Qt::LeftEdge,
                               Qt::BottomEdge | Qt::RightEdge};
    for (size_t i = 0; i < m_grips.size(); ++i)
        m_grips[i] = new EdgeGrip(edges[i], this);

    m_frameTimer->setSingleShot(true);
    connect(m_frameTimer, &QTimer::timeout, this, &MainWindow::saveFrameNow);
    layoutChrome();
    // Looked at once the change is over: the focus is lost inside a widget's destructor.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now)
            QMetaObject::invokeMethod(this, &MainWindow::keepKeyboard, Qt::QueuedConnection);
        else if (now != m_content)
            m_resumeFrom = nullptr;
    });
}

MainWindow::~MainWindow() {
    // The content goes after this body, and its focus with it: nothing here may hear of it.
    disconnect(m_focusWatch);
    saveFrameNow();
}

void MainWindow::setContent(QWidget* content) {
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (content) {
        content->setParent(this);
        content->setGeometry(rect());
        content->show();
    }
    layoutChrome();
    followContentMinimum();
}

void MainWindow::setResizable(bool resizable) {
    m_resizable = resizable;
    for (EdgeGrip* grip : m_grips)
        grip->setActive(resizable);
    followContentMinimum();
}

void MainWindow::followContentMinimum() {
    // A window that may not be resized has the fixed size docking gave it.
    if (!m_content || !m_resizable)
        return;
    const QSize minimum = m_content->minimumSize();
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
}

bool MainWindow::event(QEvent* event) {
    // A shown child whose size limits change asks its parent to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        followContentMinimum();
    return QWidget::event(event);
}

void MainWindow::setButtonsHidden(bool hidden) {
    if (m_buttonsHidden == hidden)
        return;
    m_buttonsHidden = hidden;
    for (WindowButton* b : m_buttons)
        b->setVisible(!hidden);
}

void MainWindow::layoutChrome() {
    if (m_content)
        m_content->setGeometry(rect());
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        WindowButton* b = m_buttons[i];
        b->move(buttonsLeft + buttonsStep * int(i), buttonsCentreY - b->height() / 2);
        b->raise();
    }
    const int w = width();
    const int h = height();
    const int t = gripThickness;
    const int c = cornerGrip;
    const QRect places[] = {{0, c, t, h - 2 * c}, {w - t, c, t, h - 2 * c},
                            {c, 0, w - 2 * c, t}, {c, h - t, w - 2 * c, t},
                            {0, 0, c, c},         {w - c, 0, c, c},
                            {0, h - c, c, c},     {w - c, h - c, c, c}};
    for (size_t i = 0; i < m_grips.size(); ++i) {
        m_grips[i]->setGeometry(places[i]);
        m_grips[i]->raise();
    }
}

void MainWindow::toggleZoom() {
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // The move starts once the pointer travels with the button held; a click stays a click.
    if (event->button() == Qt::LeftButton && m_movable) {
        m_drag.press(event);
        return;
    }
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!m_drag.moved(event)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (QWindow* handle = windowHandle(); handle && m_movable)
        handle->startSystemMove();
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    m_drag.reset();
    QWidget::mouseReleaseEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChrome();
    frameChanged();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    frameChanged();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Limits set on the content while the window was hidden reached nobody.
    followContentMinimum();
    // Closing gave up the native window; the new one would be placed by the window manager
    // like a new window. Asking for the frame the window has keeps it where it was.
    if (!event->spontaneous())
        if (QWindow* handle = windowHandle())
            handle->setGeometry(geometry());
}

void MainWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    saveFrameNow();
}

void MainWindow::frameChanged() {
    if (m_autosaveName.isEmpty())
        return;
    m_framePending = true;
    m_frameTimer->start(m_timing.frameSaveDelayMs);
}

Docking& MainWindow::docking() const {
    return m_docking ? *m_docking : Docking::none();
}

Docking& MainWindow::dockingOf(const QWidget* inside) {
    if (const auto* main = qobject_cast<const MainWindow*>(inside ? inside->window() : nullptr))
        return main->docking();
    return Docking::none();
}

void MainWindow::saveFrameNow() {
    const bool pending = m_framePending;
    m_framePending = false;
    m_frameTimer->stop();
    if (!pending || m_autosaveName.isEmpty())
        return;
    // A maximised, minimised or docked window keeps the frame it had before.
    if (isMaximized() || isMinimized() || isFullScreen() || docking().docked())
        return;
    rememberFrame(geometry());
}

void MainWindow::rememberFrame(const QRect& g) {
    if (m_autosaveName.isEmpty())
        return;
    const QString text =
        QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    if (m_defaults.string(m_autosaveName) != text)
        m_defaults.set(m_autosaveName, text);
}

void MainWindow::setFrameAutosaveName(const QString& name) {
    if (m_autosaveName == name)
        return;
    m_framePending = false;
    m_frameTimer->stop();
    m_autosaveName = name;
    if (!name.isEmpty())
        restoreFrame();
}

std::optional<QRect> MainWindow::parseFrame(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(v[i]) || std::abs(v[i]) > frameLimit)
            return std::nullopt;
    }
    if (v[2] < 1 || v[3] < 1)
        return std::nullopt;
    return QRect(qRound(v[0]), qRound(v[1]), qRound(v[2]), qRound(v[3]));
}

void MainWindow::restoreFrame() {
    std::optional<QRect> frame;
    if (const auto text = m_defaults.string(m_autosaveName))
        frame = parseFrame(*text);
    // A window its owner has placed already stays there when nothing is remembered.
    if (!frame && testAttribute(Qt::WA_Moved))
        return;
    if (frame)
        frame->setSize(frame->size().expandedTo(minimumSize()).boundedTo(maximumSize()));
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    QScreen* pointerScreen = QGuiApplication::screenAt(QCursor::pos());
    if (!pointerScreen)
        pointerScreen = QGuiApplication::primaryScreen();
    // Without any screen there is nowhere to go yet: the window manager places it.
    if (pointerScreen)
        setGeometry(OpeningFrame::place(frame, size(), minimumSize(), areas,
                                        pointerScreen->availableGeometry()));
    else if (frame)
        setGeometry(*frame);
    m_framePending = false;
    m_frameTimer->stop();
}

void MainWindow::holdKeyboard(QWidget* inside) {
    if (!inside)
        return;
    QWidget* window = inside->window();
    auto* main = qobject_cast<MainWindow*>(window);
    QWidget* place = main && main->m_content ? main->m_content : window;
    if (window->focusWidget() != place)
        place->setFocus(Qt::OtherFocusReason);
}

void MainWindow::keepKeyboard() {
    if (isVisible() && !focusWidget())
        holdKeyboard(this);
}

bool MainWindow::focusNextPrevChild(bool next) {
    QWidget* focus = focusWidget();
    if (focus && focus != this && (!focus->isVisible() || !focus->isEnabled())) {
        // Tab goes on from where the control was (Stop, disabled by its own press).
        m_resumeFrom = focus;
        holdKeyboard(this);
        return true;
    }
    QWidget* from = focus ? focus : m_content;
    if (from == m_content && m_resumeFrom)
        from = m_resumeFrom;
    QWidget* to = nextTabStop(this, from, next);
    if (!to)
        return false;
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
