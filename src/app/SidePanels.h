#pragma once

class LocalPrefs;
class MenuState;
class ReduceMotion;
class StatusNotifierItem;

// Plugs the work, statistics, settings and account panels into every sidebar.
namespace SidePanels {
// Everything given must outlive every sidebar.
void install(LocalPrefs& prefs, ReduceMotion& motion, MenuState& menus);
// The tray item's StatusNotifierItem, whose host the settings' tray row follows; it must
// outlive the panels.
void setStatusItem(StatusNotifierItem* item);
} // namespace SidePanels
