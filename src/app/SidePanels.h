#pragma once

// Plugs the work, statistics, settings and account panels into every sidebar.
namespace SidePanels {
void install();
}
