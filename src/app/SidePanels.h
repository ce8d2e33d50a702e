#pragma once

class StatusNotifierItem;

// Plugs the work, statistics, settings and account panels into every sidebar.
namespace SidePanels {
void install();
// The tray item's StatusNotifierItem, whose host the settings' tray row follows; it must
// outlive the panels.
void setStatusItem(StatusNotifierItem* item);
} // namespace SidePanels
