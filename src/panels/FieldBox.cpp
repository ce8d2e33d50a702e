/*
 * Wraps a line edit in a painted box and keeps two flags, focus and hover, that decide how the box
 * looks. The focus flag comes from an event filter on the edit, the hover flag from the box's own
 * enter and leave events. Each change asks for a repaint, and paintEvent passes both flags to the
 * caller's style, which must therefore be a callable function.
 */
#include <panels/FieldBox.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/CaretEdit.h>

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

FieldBox::FieldBox(double radius, Style style, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_style(std::move(style)), m_edit(new CaretEdit(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Only these roles are set, so the selection keeps the accent (Highlight) handed down.
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, toQColor(Theme::ink));
    m_edit->setPalette(palette);
    m_edit->installEventFilter(this);
    // Focus given to the box goes to the edit.
    setFocusProxy(m_edit);
}

QLineEdit* FieldBox::edit() const {
    return m_edit;
}

bool FieldBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        if (focused != m_focused) {
            m_focused = focused;
            // The flag is set before the signal goes out, so a listener that asks isFocused() gets
            // the new state.
            update();
            Q_EMIT focusChanged(focused);
        }
    }
    // The event is watched and not swallowed: the edit still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void FieldBox::mousePressEvent(QMouseEvent* event) {
    // The box is the field: a click on its padding or on the unit beside a short number puts
    // the insertion point at the end of the text.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // With the focus already here, a click on the padding leaves the insertion point and the
    // selection as they are.
    if (!m_edit->hasFocus()) {
        m_edit->setFocus(Qt::MouseFocusReason);
        m_edit->end(false);
    }
    event->accept();
}

void FieldBox::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    m_hovering = true;
    update();
}

void FieldBox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

void FieldBox::paintEvent(QPaintEvent*) {
    const Look look = m_style(m_focused, m_hovering);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    QPainterPath shape;
    shape.addRoundedRect(frame, m_radius, m_radius);
    p.fillPath(shape, toQColor(look.fill));
    if (look.border.a > 0) {
        // A 1-point pen straddles its path, so the path sits half a point inside. In a box 28 high
        // it runs from 0.5 to 27.5 and the stroke covers the outermost point.
        p.setPen(QPen(toQColor(look.border), 1));
        p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5, m_radius - 0.5);
    }
}
