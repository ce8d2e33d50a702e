#include "SidePanels.h"

#include <AccountPanel.h>
#include <Sidebar.h>

#include <QWidget>

namespace SidePanels {

namespace {

QWidget* workPanel(Sidebar&) {
    return nullptr;
}

QWidget* statsPanel(Sidebar&) {
    return nullptr;
}

QWidget* settingsPanel(Sidebar&) {
    return nullptr;
}

QWidget* accountPanel(Sidebar& sidebar) {
    return new AccountPanel(sidebar.account());
}

} // namespace

void install() {
    Sidebar::setPanelFactory([](PanelView view, Sidebar& sidebar) -> QWidget* {
        switch (view) {
        case PanelView::priorities:
            return workPanel(sidebar);
        case PanelView::stats:
            return statsPanel(sidebar);
        case PanelView::settings:
            return settingsPanel(sidebar);
        case PanelView::account:
            return accountPanel(sidebar);
        }
        return nullptr;
    });
}

} // namespace SidePanels
