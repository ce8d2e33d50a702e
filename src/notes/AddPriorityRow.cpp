/*
 * Places a text field beside a painted plus and makes the two react as one control. Hover comes
 * from the row's own enter and leave events; focus belongs to the field, so an event filter on it
 * reports the change. Each drives an animated level that paintEvent() reads to blend the plus's
 * colour and fade in the line under the field.
 */
#include <notes/AddPriorityRow.h>

#include <notes/CaretLineEdit.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double iconBox = 16, gap = 12;
const Animation feedback = Theme::hover();
} // namespace

AddPriorityRow::AddPriorityRow(std::function<void()> onSubmit, QWidget* parent)
    : QWidget(parent), m_onSubmit(std::move(onSubmit)), m_field(new CaretLineEdit(this)),
      m_focusLevel(0.0, this), m_hoverLevel(0.0, this) {
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    m_field->setFrame(false);
    m_field->setFont(Theme::ui(14));
    m_field->setPlaceholderText(tr("Add a priority"));
    m_field->setAccessibleName(tr("Add a priority"));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->installEventFilter(this);
    m_field->setCaretColor(toQColor(accentOf(this)));
    restyle();
    // The callback is given no text and may be empty. The draft stays in the field until
    // setDraft() or the user changes it.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_onSubmit)
            m_onSubmit();
    });
}

QString AddPriorityRow::draft() const {
    return m_field->text();
}

void AddPriorityRow::setDraft(const QString& draft) {
    // Setting even the same text would move the cursor to the end and clear the undo history.
    if (draft != m_field->text())
        m_field->setText(draft);
}

// Runs again on each hover change, since the placeholder switches tone at once while the plus
// fades.
void AddPriorityRow::restyle() {
    // Only these roles are set, so the selection keeps the accent handed down as Highlight.
    QPalette palette;
    // The field covers the row's full height and is painted over it, so an opaque base would hide
    // the focus line on the bottom edge.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, toQColor(Theme::ink));
    palette.setColor(QPalette::PlaceholderText,
                     toQColor(m_hovering ? Theme::ink3 : Theme::inkFaint));
    m_field->setPalette(palette);
}

void AddPriorityRow::resizeEvent(QResizeEvent*) {
    const int x = int(iconBox + gap);
    // The field starts at 28, after the plus and the gap. A row narrower than that gives it width
    // 0, not a negative one.
    m_field->setGeometry(x, 0, std::max(width() - x, 0), rowHeight);
}

void AddPriorityRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    m_hovering = true;
    m_hoverLevel.animate(1.0, feedback);
    restyle();
}

void AddPriorityRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovering = false;
    m_hoverLevel.animate(0.0, feedback);
    restyle();
}

void AddPriorityRow::mousePressEvent(QMouseEvent* event) {
    // The plus and the gaps take the click too.
    m_field->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void AddPriorityRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // restyle() sets the field's palette and not the row's, so it does not lead back here.
    if (event->type() == QEvent::PaletteChange) {
        // The accent moved: the plus and the caret follow it.
        m_field->setCaretColor(toQColor(accentOf(this)));
        update();
    }
}

bool AddPriorityRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        m_focusLevel.animate(m_focused ? 1.0 : 0.0, feedback);
    }
    // The event is only observed: the base class returns false, and the field still handles its
    // own focus.
    return QWidget::eventFilter(watched, event);
}

void AddPriorityRow::paintEvent(QPaintEvent*) {
    const double focus = m_focusLevel.value();
    // Hover sets the resting tone first, then focus blends from that tone to the accent, so hover
    // counts for less as focus grows.
    const RGBA idle = interpolate(Theme::ink3, Theme::ink2, m_hoverLevel.value());
    const QColor ink = toQColor(interpolate(idle, accentOf(this), focus));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The plus, two strokes in a 16-point box.
    const QPointF box(0, (height() - iconBox) / 2);
    p.setPen(QPen(ink, 1.25, Qt::SolidLine, Qt::RoundCap));
    // Both strokes run from 4.5 to 11.5, centred on 8, the middle of the box.
    p.drawLine(box + QPointF(8, 4.5), box + QPointF(8, 11.5));
    p.drawLine(box + QPointF(4.5, 8), box + QPointF(11.5, 8));
    if (focus > 0) {
        const double x = iconBox + gap;
        p.fillRect(QRectF(x, height() - 1, width() - x, 1),
                   toQColor(Theme::strokeFocus.opacity(focus)));
    }
}
