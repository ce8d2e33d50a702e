/*
 * Paints a 28 by 28 icon button whose highlight comes from the hover level or from the on state.
 * Each setter stores its value; those that affect the tooltip or name install the tip again, and
 * those that affect the look ask for a repaint. paintEvent reads the fields and levels afresh.
 */
#include <design/kit/PanelAct.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>
#include <design/kit/Tip.h>

#include <QPainter>
#include <QPainterPath>

// The base takes its copy of the action before the fields are moved from, since bases are
// initialised first.
PanelAct::PanelAct(Fields fields, QWidget* parent)
    : Pressable(fields.action, parent), m_fields(std::move(fields)) {
    setHoverAnimation(Theme::hover());
    // The press scale jumps.
    setFixedSize(28, 28);
    installTip();
}

PanelAct::PanelAct(Lucide icon, const QString& name, std::function<void()> action, QWidget* parent)
    : PanelAct(Fields{icon, name, 15, 1.75, false, false, Qt::AlignRight, std::move(action)},
               parent) {}

PanelAct& PanelAct::setIcon(Lucide icon, double size, double stroke, bool filled) {
    m_fields.icon = icon;
    m_fields.size = size;
    m_fields.stroke = stroke;
    m_fields.filled = filled;
    update();
    return *this;
}

PanelAct& PanelAct::setOn(bool on) {
    m_fields.on = on;
    installTip();
    update();
    return *this;
}

PanelAct& PanelAct::setName(const QString& name) {
    m_fields.name = name;
    installTip();
    return *this;
}

PanelAct& PanelAct::setTipAlign(Qt::Alignment align) {
    m_fields.tipAlign = align;
    installTip();
    return *this;
}

PanelAct& PanelAct::setFullName(const QString& fullName) {
    m_fullName = fullName;
    installTip();
    return *this;
}

void PanelAct::installTip() {
    // The full name has to be set after the tip, which would otherwise put the short one over it.
    Tip::install(this, m_fields.name, false, m_fields.tipAlign, 6, !m_fields.on);
    if (!m_fullName.isEmpty())
        setAccessibleName(m_fullName); // the tip names it otherwise
}

void PanelAct::paintEvent(QPaintEvent*) {
    const double lit = m_fields.on ? 1.0 : hoverLevel();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (pressLevel() > 0) {
        // Scaling about (14, 14) keeps the button centred; a full press draws it at 0.92 of its
        // size.
        const double scale = 1 - 0.08 * pressLevel();
        p.translate(14, 14);
        p.scale(scale, scale);
        p.translate(-14, -14);
    }
    const QRectF frame(0, 0, 28, 28);
    QPainterPath shape;
    shape.addRoundedRect(frame, 6, 6);
    p.fillPath(shape, toQColor(Theme::fillHover.opacity(lit)));
    const double s = m_fields.size;
    Icon::draw(p, QRectF(14 - s / 2, 14 - s / 2, s, s), m_fields.icon,
               toQColor(interpolate(Theme::ink2, Theme::ink, lit)), m_fields.stroke,
               m_fields.filled);
}
