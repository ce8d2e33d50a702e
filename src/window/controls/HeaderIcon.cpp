/*
 * Paints the header's square icon buttons and ties two of them to the preferences. The setters
 * repaint or rename only on a real change, and paintEvent derives fill and icon colour from one
 * level, taken from the active flag or the hover. For the pin, control runs in a circle: click,
 * preference, change signal, setters, repaint.
 */
#include <window/controls/HeaderIcon.h>

#include <window/chrome/WindowPreset.h>

#include <core/LocalPrefs.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>
#include <design/kit/Tip.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
QString pinName(bool onTop) {
    return onTop ? QCoreApplication::translate("HeaderIcon", "Unpin from top")
                 : QCoreApplication::translate("HeaderIcon", "Pin on top");
}
} // namespace

HeaderIcon::HeaderIcon(Lucide icon, const QString& name, bool on, bool filled,
                       std::function<void()> action, QWidget* parent)
    : Pressable(std::move(action), parent), m_icon(icon), m_name(name), m_on(on), m_filled(filled) {
    setAttribute(Qt::WA_TranslucentBackground);
    setHoverAnimation(Theme::hover());
    setFixedSize(sizeHint());
    Tip::install(this, m_name, false, Qt::AlignRight, 6);
}

// The click only flips the preference; name, active look and fill follow from the signal, so a
// change made elsewhere shows here too. The click handler holds prefs by reference, so prefs must
// outlive the button.
HeaderIcon* HeaderIcon::pin(LocalPrefs& prefs, QWidget* parent) {
    const bool onTop = prefs.alwaysOnTop();
    auto* button = new HeaderIcon(
        Lucide::pin, pinName(onTop), onTop, onTop,
        [&prefs] { prefs.setAlwaysOnTop(!prefs.alwaysOnTop()); }, parent);
    // With the button as context, Qt drops this connection when the button is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(&prefs, &LocalPrefs::alwaysOnTopChanged, button, [button](bool value) {
        button->setName(pinName(value));
        button->setOn(value);
        button->setFilled(value);
    });
    return button;
}

HeaderIcon* HeaderIcon::compactWindow(LocalPrefs& prefs, QWidget* parent) {
    return new HeaderIcon(
        Lucide::minimize2, tr("Compact window"), false, false,
        [&prefs] { WindowPreset::toggle(prefs); }, parent);
}

void HeaderIcon::setName(const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    // The tooltip was given the old text, so it is installed again with the new one.
    Tip::install(this, m_name, false, Qt::AlignRight, 6);
}

void HeaderIcon::setOn(bool on) {
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void HeaderIcon::setFilled(bool filled) {
    if (filled == m_filled)
        return;
    m_filled = filled;
    update();
}

void HeaderIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(16, 16);
    if (isPressed()) {
        p.translate(centre);
        p.scale(0.92, 0.92);
        p.translate(-centre);
    }
    // An active button stays fully lit, so hovering it changes nothing.
    const double lit = m_on ? 1.0 : hoverLevel();
    if (lit > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, 32, 32), 7, 7);
        p.fillPath(shape, toQColor(Theme::fillHover.opacity(lit)));
    }
    Icon::draw(p, QRectF(16 - 7.5, 16 - 7.5, 15, 15), m_icon,
               toQColor(interpolate(Theme::ink2, Theme::ink, lit)), 1.75, m_filled);
}
