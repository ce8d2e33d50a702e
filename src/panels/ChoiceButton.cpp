/*
 * Draws a button whose fill, font and text colour follow whether it is selected or under the
 * pointer. setSelected updates the look, the accessible state and the size but does not run the
 * action, so the owner decides which button of a set is marked.
 */
#include <panels/ChoiceButton.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ChoiceButton::ChoiceButton(const QString& text, const Look& look, std::function<void()> action,
                           QWidget* parent)
    : Pressable(std::move(action), parent), m_text(text), m_look(look) {
    setAccessibleName(text);
    setAccessibleRole(QAccessible::RadioButton);
    updateSize();
}

void ChoiceButton::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleOn(selected);
    updateSize();
    update();
}

void ChoiceButton::updateSize() {
    // With a size given, selecting changes the font but never the button's size.
    if (!m_look.size.isEmpty()) {
        setFixedSize(m_look.size);
        return;
    }
    // The chosen text may be bolder, and so wider.
    const QFontMetricsF metrics(m_selected ? m_look.selectedFont : m_look.font);
    // Rounded up so that the text keeps its full width: 31.2 becomes 32, and 16 more gives 48. The
    // height is this class's constant, which hides QWidget::height().
    setFixedSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 16, height);
}

void ChoiceButton::changeEvent(QEvent* event) {
    Pressable::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update(); // the accent
}

void ChoiceButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hovered = isHovered();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    // Selected comes before hovered, so the chosen button keeps the accent under the pointer.
    p.fillPath(shape, toQColor(m_selected ? accentOf(this)
                                          : (hovered ? Theme::fillHover : m_look.restFill)));
    p.setFont(m_selected ? m_look.selectedFont : m_look.font);
    p.setPen(toQColor(m_selected ? Theme::onAccent : (hovered ? Theme::ink : Theme::ink2)));
    p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
