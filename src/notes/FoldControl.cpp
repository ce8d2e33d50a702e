/*
 * Paints a control with a label beside a child chevron, and hands its action to the pressable base
 * class. The label is kept here and the open state in the chevron; set() updates both, and a press
 * changes neither unless the action does so. At rest a thin divider runs along the top edge, and a
 * rounded fill takes its place while the control is hovered or pressed.
 */
#include "FoldControl.h"

#include <Chevron.h>
#include <RGBAColor.h>
#include <Theme.h>

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double padX = 10, controlHeight = 38, chevronSize = 16, spacing = 12, radius = 8;
}

FoldControl::FoldControl(std::function<void()> action, QWidget* parent)
    : Pressable(std::move(action), parent), m_chevron(new Chevron(false, chevronSize, this)) {
    setFixedHeight(int(controlHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_chevron->resize(m_chevron->sizeHint());
    m_chevron->move(int(padX), int((controlHeight - m_chevron->height()) / 2));
    // The chevron draws with its own palette, so it needs its resting colour before the first
    // hover.
    stateChanged();
}

bool FoldControl::isOpen() const {
    return m_chevron->isOpen();
}

void FoldControl::set(const QString& label, bool open) {
    // Comes before the label check, so that the chevron turns even when the label stays the same.
    m_chevron->setOpen(open);
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    update();
}

QSize FoldControl::sizeHint() const {
    return {200, int(controlHeight)};
}

void FoldControl::stateChanged() {
    QPalette palette = m_chevron->palette();
    palette.setColor(QPalette::WindowText, toQColor(isHovered() ? Theme::ink : Theme::ink2));
    m_chevron->setPalette(palette);
}

void FoldControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    if (isPressed() || isHovered()) {
        QPainterPath shape;
        shape.addRoundedRect(frame, radius, radius);
        p.fillPath(shape, toQColor(isPressed() ? Theme::fillHover : RGBA::white(0.05)));
    } else {
        p.fillRect(QRectF(padX, 0, width() - 2 * padX, 1), toQColor(Theme::divider));
    }
    p.setFont(Theme::ui(13));
    p.setPen(toQColor(isHovered() ? Theme::ink : Theme::ink2));
    const double x = padX + chevronSize + spacing;
    p.drawText(QRectF(x, 0, width() - x - padX, controlHeight),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
}
