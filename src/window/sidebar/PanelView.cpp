/*
 * Maps each panel to an untranslated key, a translated title and an icon through plain switches,
 * and turns a key back into its panel by searching the forward mapping.
 */
#include <QCoreApplication>
#include <window/sidebar/PanelView.h>

namespace PanelViews {

QString rawValue(PanelView view) {
    switch (view) {
    case PanelView::priorities:
        return QStringLiteral("priorities");
    case PanelView::stats:
        return QStringLiteral("stats");
    case PanelView::settings:
        return QStringLiteral("settings");
    case PanelView::account:
        return QStringLiteral("account");
    }
    return {};
}

std::optional<PanelView> fromRaw(const QString& raw) {
    // Comparing against rawValue() leaves no second table to keep in step, but a panel must be in
    // allCases to be found. The match is case-sensitive: "stats" gives a panel, "Stats" gives
    // nullopt.
    for (PanelView view : allCases)
        if (raw == rawValue(view))
            return view;
    return std::nullopt;
}

QString title(PanelView view) {
    switch (view) {
    case PanelView::priorities:
        // The title is free to differ from the key, which stays "priorities".
        return QCoreApplication::translate("PanelView", "Work");
    case PanelView::stats:
        return QCoreApplication::translate("PanelView", "Stats");
    case PanelView::settings:
        return QCoreApplication::translate("PanelView", "Settings");
    case PanelView::account:
        return QCoreApplication::translate("PanelView", "Account");
    }
    return {};
}

Lucide icon(PanelView view) {
    switch (view) {
    case PanelView::priorities:
        return Lucide::listTodo;
    case PanelView::stats:
        return Lucide::barChart3;
    case PanelView::settings:
    case PanelView::account:
        return Lucide::settings;
    }
    return Lucide::settings;
}

} // namespace PanelViews
