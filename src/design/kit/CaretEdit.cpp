#include <design/kit/CaretEdit.h>

#include <design/access/FieldFocusNews.h>
#include <design/access/LineEditAccessible.h>
#include <design/access/SpinEditAccessible.h>
#include <design/kit/Caret.h>

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

#include <algorithm>

namespace {
// The application's style with the line edit's own caret made zero wide, so it draws none.
class CaretlessStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* caretlessStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new CaretlessStyle;
        style->setParent(qApp);
    }
    return style;
}
} // namespace

CaretEdit::CaretEdit(QWidget* parent) : QLineEdit(parent) {
    static const bool accessible = [] {
        QAccessible::installFactory(&LineEditAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
    setStyle(caretlessStyle());
    m_caret = new Caret(this);
    connect(this, &QLineEdit::cursorPositionChanged, m_caret, &Caret::moved);
    connect(this, &QLineEdit::textChanged, m_caret, &Caret::moved);
    connect(this, &QLineEdit::selectionChanged, m_caret, &Caret::moved);
}

QRectF CaretEdit::caretRect() const {
    // Qt pads the rectangle it reports by 5 points to the caret's left.
    const QRect r = cursorRect();
    return {double(r.x() + 5), double(r.y()), 0, double(r.height())};
}

void CaretEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter p(this);
    m_caret->paint(p, caretRect(), hasSelectedText());
}

void CaretEdit::setSpin(Spin spin) {
    static const bool installed = [] {
        QAccessible::installFactory(&SpinEditAccessible::factory);
        return true;
    }();
    Q_UNUSED(installed);
    const bool was = m_spin.has_value();
    m_spin = std::move(spin);
    // Qt makes an editor's interface at the first news about it (a caret that moved, a name),
    // as a plain text field; made again now, it is the spin button's.
    if (!was)
        QAccessible::deleteAccessibleInterface(
            QAccessible::uniqueId(QAccessible::queryAccessibleInterface(this)));
}

void CaretEdit::tellValue() {
    if (!m_spin || !QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(this, QVariant(m_spin->value()));
    QAccessible::updateAccessibility(&event);
}

void CaretEdit::step(qint64 steps) {
    if (!m_spin)
        return;
    // A number stored outside the range only ever steps back into it.
    const qint64 now = m_spin->value();
    const qint64 wanted = std::clamp(now + steps, m_spin->lower, m_spin->upper);
    if (steps > 0 ? wanted > now : wanted < now)
        m_spin->onValue(wanted);
}

void CaretEdit::focusInEvent(QFocusEvent* event) {
    QFocusEvent in(event->type(), FieldFocusNews::entering(*this, event->reason()));
    QLineEdit::focusInEvent(&in);
}

void CaretEdit::focusOutEvent(QFocusEvent* event) {
    FieldFocusNews::leaving(*this, event->reason());
    QLineEdit::focusOutEvent(event);
}

void CaretEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (m_spin && mods == Qt::NoModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        event->accept();
        step(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}
