#include "MenuBarItem.h"

#include "MenuBarContent.h"
#include "MenuBarLabel.h"

#include <MacPrefs.h>
#include <PomodoroStore.h>
#include <RGBAColor.h>
#include <TrayHost.h>

#include <QSystemTrayIcon>

MenuBarItem::MenuBarItem(PomodoroStore& store, MacPrefs& prefs, SessionAlert& alert,
                         std::function<void()> openWindow, QObject* parent,
                         std::unique_ptr<StatusNotifierItem> statusItem)
    : QObject(parent), m_prefs(prefs),
      m_label(new MenuBarLabel(store, *store.ticker(), alert, this)),
      m_menu(new MenuBarContent(store)), m_statusItem(statusItem.release()) {
    m_menu->openWindow = std::move(openWindow);
    if (m_statusItem) {
        m_statusItem->setParent(this);
        // Both clicks open the same menu, as a menu-bar item does.
        const auto popUp = [this](QPoint at) { m_menu->popup(at); };
        connect(m_statusItem, &StatusNotifierItem::activated, this, popUp);
        connect(m_statusItem, &StatusNotifierItem::contextMenuRequested, this, popUp);
        connect(m_statusItem, &StatusNotifierItem::availableChanged, this,
                &MenuBarItem::updateVisible);
    }
    connect(m_label, &MenuBarLabel::changed, this, &MenuBarItem::showLabel);
    connect(&prefs, &MacPrefs::menuBarEnabledChanged, this, &MenuBarItem::updateVisible);
    showLabel();
    updateVisible();
}

MenuBarItem::~MenuBarItem() {
    delete m_menu;
}

void MenuBarItem::showLabel() {
    if (m_statusItem) {
        m_statusItem->setIcon(m_label->icon());
        m_statusItem->setToolTip(m_label->toolTip());
    }
    if (m_tray) {
        m_tray->setIcon(m_label->icon());
        m_tray->setToolTip(m_label->toolTip());
    }
}

void MenuBarItem::updateVisible() {
    const bool on = m_prefs.menuBarEnabled();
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
    }
    if (m_tray)
        m_tray->setVisible(on && !statusHost);
}

void MenuBarItem::followHost(TrayHost& host, const QColor& fallback) {
    const auto follow = [this, &host, fallback] {
        m_label->setInk(toRGBA(host.foreground().value_or(fallback)));
    };
    connect(&host, &TrayHost::changed, this, follow);
    follow();
}
