#include <desktop/TrayItem.h>

#include <desktop/TrayContent.h>
#include <desktop/TrayInk.h>
#include <desktop/TrayLabel.h>

#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <design/RGBAColor.h>
#include <platform/TrayHost.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// How often and how long a new host is watched for taking the icon in.
constexpr int probeIntervalMs = 100;
constexpr int probes = 50;

// The window Qt shows the XEmbed icon in; null while there is none.
QWidget* trayIconWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QSystemTrayIconSys") && w->isVisible())
            return w;
    return nullptr;
}

// Whether the tray host has taken `window` in: it is no longer a child of the root window.
bool embedded(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window->internalWinId())
        return false;
    xcb_connection_t* c = x11->connection();
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(window->internalWinId())), nullptr);
    const bool inside = tree && tree->parent != tree->root;
    std::free(tree);
    return inside;
}

} // namespace

TrayItem::TrayItem(PomodoroStore& store, LocalPrefs& prefs, SessionAlert& alert,
                   std::function<void()> openWindow, QObject* parent,
                   std::unique_ptr<StatusNotifierItem> statusItem)
    : QObject(parent), m_prefs(prefs), m_label(new TrayLabel(store, *store.ticker(), alert, this)),
      m_menu(new TrayContent(store)), m_statusItem(statusItem.release()) {
    m_menu->openWindow = std::move(openWindow);
    if (m_statusItem) {
        m_statusItem->setParent(this);
        // Both clicks open the same menu, as a menu-bar item does.
        const auto popUp = [this](QPoint at) { m_menu->popup(at); };
        connect(m_statusItem, &StatusNotifierItem::activated, this, popUp);
        connect(m_statusItem, &StatusNotifierItem::contextMenuRequested, this, popUp);
        connect(m_statusItem, &StatusNotifierItem::availableChanged, this,
                &TrayItem::updateVisible);
    }
    connect(m_label, &TrayLabel::changed, this, &TrayItem::showLabel);
    connect(&prefs, &LocalPrefs::trayEnabledChanged, this, &TrayItem::updateVisible);
    showLabel();
    updateVisible();
}

TrayItem::~TrayItem() {
    delete m_menu;
}

void TrayItem::showLabel() {
    // The text changes every second, the picture far less often: a tray is handed a picture
    // only when it is a new one.
    const QIcon icon = m_label->icon();
    const bool newIcon = icon.cacheKey() != m_shownIcon;
    m_shownIcon = icon.cacheKey();
    if (m_statusItem) {
        if (newIcon)
            m_statusItem->setIcon(icon);
        m_statusItem->setToolTip(m_label->toolTip());
        m_statusItem->setLabel(m_label->text(), m_label->textGuide());
    }
    if (m_tray) {
        if (newIcon)
            m_tray->setIcon(icon);
        m_tray->setToolTip(m_label->toolTip());
    }
}

void TrayItem::updateVisible() {
    const bool on = m_prefs.trayEnabled();
    if (m_statusItem)
        m_statusItem->setShown(on);
    // Asked after showing: an item that cannot be shown there says so at once.
    const bool statusHost = m_statusItem && m_statusItem->available();
    // Made only when first needed: Qt settles on the first tray icon whether all of them use
    // D-Bus (a StatusNotifierItem host runs at that moment) or XEmbed, and the icon here must
    // be XEmbed. Shown whether or not an XEmbed host runs yet: it embeds itself in a host that
    // starts later (launched at login, the program often comes first).
    if (!m_tray && on && !statusHost) {
        m_tray = new QSystemTrayIcon(m_label->icon(), this);
        m_tray->setToolTip(m_label->toolTip());
        m_tray->setContextMenu(m_menu);
        // A plain click opens the same menu, as a menu-bar item does.
        connect(m_tray, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason r) {
                    if (r == QSystemTrayIcon::Trigger)
                        m_menu->popup(m_tray->geometry().center());
                });
        lookForBackground();
    }
    if (m_tray)
        m_tray->setVisible(on && !statusHost);
}

void TrayItem::followHost(TrayHost& host, const QColor& fallback) {
    m_host = &host;
    m_fallback = fallback;
    m_backgroundProbe.setInterval(probeIntervalMs);
    connect(&m_backgroundProbe, &QTimer::timeout, this, [this] {
        if (readTrayBackground() || --m_probesLeft <= 0)
            m_backgroundProbe.stop();
    });
    const auto hostChanged = [this] {
        // Another host, another background, read anew once it has the icon.
        m_trayBackground.reset();
        followInk();
        lookForBackground();
    };
    connect(&host, &TrayHost::changed, this, hostChanged);
    hostChanged();
}

void TrayItem::lookForBackground() {
    if (!m_host || m_host->foreground() || !m_tray || m_trayBackground) {
        m_backgroundProbe.stop();
        return;
    }
    m_probesLeft = probes;
    m_backgroundProbe.start();
}

void TrayItem::followInk() {
    QColor ink = m_fallback;
    if (const std::optional<QColor> announced = m_host->foreground())
        ink = *announced;
    else if (m_trayBackground)
        ink = TrayInk::on(*m_trayBackground);
    m_label->setInk(toRGBA(ink));
}

bool TrayItem::readTrayBackground() {
    QWidget* window = trayIconWindow();
    if (!m_tray || !window || !embedded(window))
        return false;
    // The screen where the icon sits: the tray shows through wherever the picture is clear.
    const QRect area = m_tray->geometry();
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen || area.isEmpty())
        return false;
    const QRect local = area.translated(-screen->geometry().topLeft());
    const std::optional<QColor> background = TrayInk::backgroundOf(
        screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage());
    if (!background)
        return false;
    m_trayBackground = background;
    followInk();
    return true;
}
