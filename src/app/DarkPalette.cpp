/*
 * Builds the palette that gives the standard widgets the theme's colours. Translucent colours are
 * first flattened over the background, the roles are then filled, and the bevel shades are derived
 * from the button colour.
 */
#include <app/DarkPalette.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>

namespace {

// A translucent theme colour laid over the window background, as the standard widgets
// need opaque colours.
QColor over(const RGBA& top, const RGBA& bottom) {
    // Alpha is the top colour's share: with a = 0.1, 1.0 over 0.2 gives 0.1 + 0.18 = 0.28. The
    // bottom's own alpha is ignored.
    const double a = top.a;
    return toQColor(RGBA(top.r * a + bottom.r * (1 - a), top.g * a + bottom.g * (1 - a),
                         top.b * a + bottom.b * (1 - a)));
}

} // namespace

QPalette darkPalette() {
    const QColor window = toQColor(Theme::background);
    const QColor text = toQColor(Theme::ink);
    const QColor faint = over(Theme::inkFaint, Theme::background);
    const QColor base = over(Theme::fillInset, Theme::background);
    const QColor button = over(Theme::fill, Theme::background);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, button);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::ToolTipBase, toQColor(Theme::tooltip));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, faint);
    p.setColor(QPalette::Highlight, toQColor(defaultAccent));
    p.setColor(QPalette::HighlightedText, toQColor(Theme::onAccent));
    // Factors are percentages: lighter(130) multiplies the brightness by 1.3, darker(150) divides
    // it by 1.5.
    p.setColor(QPalette::Light, button.lighter(130));
    p.setColor(QPalette::Midlight, button.lighter(115));
    p.setColor(QPalette::Mid, button.darker(120));
    p.setColor(QPalette::Dark, button.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    // Must follow the calls above: setColor without a group sets every group, and would overwrite
    // the faint disabled text.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, faint);
    return p;
}
