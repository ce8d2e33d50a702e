#pragma once

#include <notes/WorkPanel.h>

class AppUpdater;
class HotkeyStatus;
class LocalPrefs;
class MenuState;
class ReduceMotion;
class SessionAlert;
class StatusNotifierItem;

// Plugs the work, statistics, settings and account panels into every sidebar.
namespace SidePanels {
// The settings panel shows the hot key's state, previews the session-end alert and names the
// updater's version; the work panels keep `work`'s delays. Everything given must outlive every
// sidebar.
void install(LocalPrefs& prefs, ReduceMotion& motion, MenuState& menus, HotkeyStatus& hotkey,
             SessionAlert& alert, const AppUpdater& updater, const WorkPanel::Timing& work = {});
// The tray item's StatusNotifierItem, whose host the settings' tray row follows; it must
// outlive the panels.
void setStatusItem(StatusNotifierItem* item);
} // namespace SidePanels
