#pragma once

#include <design/icons/Lucide.h>

#include <QString>
#include <QUuid>

#include <functional>

// One entry of a PanelMenu. Every item made gets a new identity, so a menu rebuilt with new
// items is a new list. A `danger` entry turns red under the pointer; `armed` shows it red at
// rest while it waits for the confirming second click.
struct PanelMenuItem {
    QUuid id = QUuid::createUuid();
    Lucide icon = Lucide::x;
    QString title;
    bool danger = false;
    bool armed = false;
    // Close the open menu after the action has run.
    bool closes = true;
    std::function<void()> action;

    PanelMenuItem() = default;
    PanelMenuItem(Lucide icon, const QString& title, std::function<void()> action)
        : icon(icon), title(title), action(std::move(action)) {}
    // For building an item in one expression: PanelMenuItem(...).withDanger().withArmed(a).
    PanelMenuItem withDanger(bool value = true) const {
        PanelMenuItem item = *this;
        item.danger = value;
        return item;
    }
    PanelMenuItem withArmed(bool value = true) const {
        PanelMenuItem item = *this;
        item.armed = value;
        return item;
    }
    PanelMenuItem withCloses(bool value) const {
        PanelMenuItem item = *this;
        item.closes = value;
        return item;
    }
};
