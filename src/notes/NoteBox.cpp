/*
 * Paints the well in two layers with the content between them: the box fills its rounded shape
 * underneath, and a child widget raised above the content calls back into paintFace for the border
 * and the placeholder. Focus and hover each drive an eased level between 0 and 1. The fill and the
 * border are mixed from those levels at paint time, so a repaint during a fade shows how far it
 * has come.
 */
#include <notes/NoteBox.h>

#include <notes/Markdown.h>
#include <notes/NoteTextView.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// What lies over the text: the border, which the text scrolls under, and the placeholder.
// Clicks and wheel turns pass through it to the text.
class NoteBoxFace : public QWidget {
public:
    explicit NoteBoxFace(NoteBox* box) : QWidget(box), m_box(box) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_box->paintFace(painter);
    }

private:
    NoteBox* m_box;
};

NoteBox::NoteBox(QWidget* content, QWidget* parent)
    : QWidget(parent), m_face(new NoteBoxFace(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setFixedHeight(int(boxHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The face was made before the content joined the box, so the content now lies on top of it;
    // without this the text would cover the border.
    m_face->raise();
}

void NoteBox::setFocused(bool focused) {
    if (focused == m_focused)
        return;
    m_focused = focused;
    m_focusLevel.animate(focused ? 1.0 : 0.0, Theme::ease(fadeSeconds));
}

void NoteBox::setPlaceholderShown(bool shown) {
    if (shown == m_placeholderShown)
        return;
    m_placeholderShown = shown;
    m_face->update();
}

RGBA NoteBox::fill() const {
    return interpolate(Theme::fillInset, Theme::fillFocus, m_focusLevel.value());
}

// Focus is mixed in last: at a focus level of 1 the border is strokeFocus whatever the hover
// level, at 0 hovering alone decides.
RGBA NoteBox::border() const {
    const RGBA resting = interpolate(Theme::divider, Theme::stroke, m_hoverLevel.value());
    return interpolate(resting, Theme::strokeFocus, m_focusLevel.value());
}

void NoteBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, toQColor(fill()));
}

void NoteBox::paintFace(QPainter& painter) const {
    if (m_placeholderShown) {
        // In the editor's face, where the first line's glyphs are drawn.
        const QFont font = Markdown::editorFont();
        const QRectF area(NoteTextView::insetX, NoteTextView::insetY + NoteTextView::glyphTop(),
                          width() - 2 * NoteTextView::insetX, height());
        painter.setFont(font);
        painter.setPen(toQColor(Theme::ink3));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(toQColor(border()), 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-wide pen straddles its path, so moving the path in by 0.5 keeps the whole line inside
    // the edge; the radius drops from 10 to 9.5 to stay concentric with the fill.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5,
                            radius - 0.5);
}

void NoteBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout places only the content, so the face is sized by hand.
    m_face->setGeometry(rect());
}

void NoteBox::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    m_hovering = true;
    m_hoverLevel.animate(1.0, Theme::ease(fadeSeconds));
}

void NoteBox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovering = false;
    m_hoverLevel.animate(0.0, Theme::ease(fadeSeconds));
}
