#pragma once

#include <design/icons/Lucide.h>

#include <QString>

#include <array>
#include <optional>

// The side panels of the main window. The raw value of each is its case name, which is what
// the "panel" user default holds.
enum class PanelView { priorities, stats, settings, account };

namespace PanelViews {

// Every panel, in order.
inline constexpr std::array<PanelView, 4> allCases{PanelView::priorities, PanelView::stats,
                                                   PanelView::settings, PanelView::account};
// The sidebar's tab row. The account panel has no tab: it is reached from the sidebar's
// footer and the sign-up prompts.
inline constexpr std::array<PanelView, 3> tabs{PanelView::priorities, PanelView::stats,
                                               PanelView::settings};

QString rawValue(PanelView view);
// Exactly one of the four raw values, case-sensitive; anything else gives nothing.
std::optional<PanelView> fromRaw(const QString& raw);
QString title(PanelView view);
Lucide icon(PanelView view);

} // namespace PanelViews
