#include "MenuBarItem.h"

#include "MenuBarContent.h"
#include "MenuBarLabel.h"

#include <MacPrefs.h>
#include <PomodoroStore.h>
#include <RGBAColor.h>
#include <TrayHost.h>

#include <QSystemTrayIcon>

MenuBarItem::MenuBarItem(PomodoroStore& store, MacPrefs& prefs, SessionAlert& alert,
                         std::function<void()> openWindow, QObject* parent)
    : QObject(parent), m_prefs(prefs),
      m_label(new MenuBarLabel(store, *store.ticker(), alert, this)),
      m_menu(new MenuBarContent(store)), m_tray(new QSystemTrayIcon(this)) {
    m_menu->openWindow = std::move(openWindow);
    m_tray->setContextMenu(m_menu);
    m_tray->setIcon(m_label->icon());
    m_tray->setToolTip(m_label->toolTip());
    connect(m_label, &MenuBarLabel::changed, this, [this] {
        m_tray->setIcon(m_label->icon());
        m_tray->setToolTip(m_label->toolTip());
    });
    // A plain click opens the same menu, as a menu-bar item does.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            m_menu->popup(m_tray->geometry().center());
    });
    connect(&prefs, &MacPrefs::menuBarEnabledChanged, this, &MenuBarItem::updateVisible);
    updateVisible();
}

MenuBarItem::~MenuBarItem() {
    delete m_menu;
}

void MenuBarItem::updateVisible() {
    // Shown whether or not a host runs yet: the icon embeds itself in a host that starts
    // later (launched at login, the program often comes first).
    m_tray->setVisible(m_prefs.menuBarEnabled());
}

void MenuBarItem::followHost(TrayHost& host, const QColor& fallback) {
    const auto follow = [this, &host, fallback] {
        m_label->setInk(toRGBA(host.foreground().value_or(fallback)));
    };
    connect(&host, &TrayHost::changed, this, follow);
    follow();
}
