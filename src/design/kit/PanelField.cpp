/*
 * Wraps a frameless line editor in a rounded field that paints its own background and focus ring.
 * Changes in the editor come out as textChanged unless setText is running, which m_settingText
 * marks. The field hands its focus to the editor, so it learns of focus by filtering the editor's
 * events. Focus and hover each drive an animated level, and paintEvent combines the two.
 */
#include <design/kit/PanelField.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/PasswordTextEvents.h>
#include <design/kit/CaretEdit.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {
const Animation feedback = Theme::hover();
} // namespace

PanelField::PanelField(Fields fields, QWidget* parent)
    : QWidget(parent), m_fields(std::move(fields)), m_edit(new CaretEdit(this)) {
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(m_fields.placeholder);
    m_edit->setEchoMode(m_fields.secure ? QLineEdit::Password : QLineEdit::Normal);
    if (m_fields.secure)
        PasswordTextEvents::install();
    m_edit->setFont(Theme::ui(12.5));
    // paintEvent draws the focus ring, so the platform's own is turned off.
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Only these roles are set, so the selection keeps following the accent (Highlight)
    // that the tree above hands down.
    QPalette palette;
    // Transparent, so that the fill painted by the field shows through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, toQColor(Theme::ink));
    palette.setColor(QPalette::PlaceholderText, toQColor(Theme::inkFaint));
    m_edit->setPalette(palette);
    m_edit->installEventFilter(this);
    setPlaceholder(m_fields.placeholder);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(11, 0, 11, 0);
    layout->addWidget(m_edit);
    setFixedHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Focus given to the field goes on to the editor, so the focus events arrive there and not
    // here.
    setFocusProxy(m_edit);

    // textEdited would miss text that assistive technology sets through the editor's
    // interface (a setText underneath); every change but the caller's own is the user's.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_settingText)
            Q_EMIT textChanged(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (!m_fields.onSubmit)
            return;
        // A copy: submitting may take this field off the screen and delete it.
        const std::function<void()> submit = m_fields.onSubmit;
        submit();
    });
}

PanelField::PanelField(const QString& placeholder, bool secure, QWidget* parent)
    : PanelField(Fields{placeholder, secure, false, {}}, parent) {}

QString PanelField::text() const {
    return m_edit->text();
}

void PanelField::setText(const QString& text) {
    // Setting a line edit's text moves the caret to the end and clears its undo history, so a
    // caller that hands back the text it just heard must not get that far.
    if (text == m_edit->text())
        return;
    // The editor's signal fires inside its setText, so the flag needs to hold only for that call.
    m_settingText = true;
    m_edit->setText(text);
    m_settingText = false;
}

void PanelField::setPlaceholder(const QString& placeholder) {
    m_fields.placeholder = placeholder;
    m_edit->setPlaceholderText(placeholder);
    // The editor is what a screen reader lands on; the frame around it carries the name too.
    m_edit->setAccessibleName(placeholder);
    setAccessibleName(placeholder);
}

void PanelField::setError(const QString& message) {
    // The description is the only place the message is kept: error reads it back, and paintEvent
    // doesn't show it.
    m_edit->setAccessibleDescription(message);
}

QString PanelField::error() const {
    return m_edit->accessibleDescription();
}

QSize PanelField::sizeHint() const {
    return {160, 34};
}

bool PanelField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn)
            setFocused(true);
        else if (event->type() == QEvent::FocusOut)
            setFocused(false);
    }
    return QWidget::eventFilter(watched, event);
}

void PanelField::setFocused(bool focused) {
    m_focused = focused;
    m_focusLevel.animate(focused ? 1.0 : 0.0, feedback);
    update();
}

void PanelField::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    m_hovering = true;
    m_hoverLevel.animate(1.0, feedback);
}

void PanelField::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovering = false;
    m_hoverLevel.animate(0.0, feedback);
}

void PanelField::paintEvent(QPaintEvent*) {
    const double focus = m_focusLevel.value();
    // The stronger level wins, so the pointer leaving a focused field doesn't dim it: focus 1 and
    // hover 0 still give 1.
    const double lit = std::max(focus, m_hoverLevel.value());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    QPainterPath shape;
    shape.addRoundedRect(frame, 7, 7);
    p.fillPath(shape, toQColor(interpolate(Theme::fillInset, Theme::fillFocus, lit)));
    if (focus > 0) {
        p.setPen(QPen(toQColor(Theme::strokeFocus.opacity(focus)), 1));
        p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
    }
}
