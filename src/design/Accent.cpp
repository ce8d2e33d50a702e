#include <design/Accent.h>

#include <design/RGBAColor.h>

#include <QPalette>
#include <QWidget>

namespace {

// Marks the widgets that carry an accent, so a tree without one reads the default and not
// whatever Highlight the application palette has.
constexpr char accentRootProperty[] = "larkspanAccentRoot";

} // namespace

void setAccent(QWidget* root, const RGBA& accent) {
    const QColor colour = toQColor(accent);
    QPalette palette = root->palette();
    if (root->property(accentRootProperty).toBool() &&
        palette.color(QPalette::Active, QPalette::Highlight) == colour)
        return;
    root->setProperty(accentRootProperty, true);
    palette.setColor(QPalette::Highlight, colour); // every colour group
    root->setPalette(palette);
}

RGBA accentOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(accentRootProperty).toBool())
            return toRGBA(widget->palette().color(QPalette::Active, QPalette::Highlight));
    }
    return defaultAccent;
}
