#include "SidePanels.h"

#include <AccountPanel.h>
#include <Shell.h>
#include <Sidebar.h>
#include <WorkPanel.h>

#include <QWidget>

namespace SidePanels {

namespace {

QWidget* workPanel(Sidebar& sidebar) {
    auto* panel = new WorkPanel(sidebar.store(), sidebar.noteLabel(), sidebar.shell().noteFocus(),
                                sidebar.panelMinHeight(), sidebar.scrollArea());
    Sidebar::setBleeds(panel);
    QObject::connect(&sidebar, &Sidebar::noteLabelChanged, panel, &WorkPanel::setNoteLabel);
    QObject::connect(&sidebar, &Sidebar::panelMinHeightChanged, panel, &WorkPanel::setMinHeight);
    Shell* shell = &sidebar.shell();
    QObject::connect(shell, &Shell::noteFocusChanged, panel,
                     [panel, shell] { panel->setFocusRequest(shell->noteFocus()); });
    return panel;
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
