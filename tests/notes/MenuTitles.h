#pragma once

#include <design/kit/PanelMenu.h>
#include <design/kit/PanelMenuItem.h>

#include <QStringList>

// The titles of a menu's items, top to bottom.
inline QStringList menuTitles(PanelMenu* menu) {
    QStringList out;
    for (const PanelMenuItem& item : menu->items())
        out << item.title;
    return out;
}
