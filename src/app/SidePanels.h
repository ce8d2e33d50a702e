#pragma once

#include <notes/WorkPanel.h>

class StatusNotifierItem;

// Plugs the work, statistics, settings and account panels into every sidebar.
namespace SidePanels {
// The work panels made from then on keep `work`'s delays.
void install(const WorkPanel::Timing& work = {});
// The tray item's StatusNotifierItem, whose host the settings' tray row follows; it must
// outlive the panels.
void setStatusItem(StatusNotifierItem* item);
} // namespace SidePanels
