/*
 * Replaces the line edit's caret with one painted in a chosen colour. A proxy style gives Qt's
 * caret no width, and paintEvent() fills caretRect() while isCaretLit() holds. The blink timer
 * flips m_lit; focus, typing and cursor moves go through restartBlink(), which lights the caret
 * again.
 */
#include <notes/CaretLineEdit.h>

#include <design/access/FieldFocusNews.h>
#include <design/access/LineEditAccessible.h>

#include <QAccessible>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleHints>

#include <algorithm>

namespace {
// Qt's own caret at no width: this edit draws the caret itself.
class NoCaretStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Qt asks this for other objects too; null leaves them to other factories.
QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    if (auto* edit = qobject_cast<CaretLineEdit*>(object))
        return new LineEditAccessible(edit);
    return nullptr;
}
} // namespace

CaretLineEdit::CaretLineEdit(QWidget* parent) : QLineEdit(parent) {
    // The static initialiser installs the factory once, however many edits are made.
    static const bool accessible = [] {
        QAccessible::installFactory(&accessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    auto* style = new NoCaretStyle(QStringLiteral("Fusion"));
    // setStyle() does not take ownership, so the parent link is what deletes the style with the
    // edit.
    style->setParent(this);
    setStyle(style);
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // A flash time of 1000 ms toggles every 500. At 0, meaning no blinking, restartBlink() never
    // starts the timer and the caret stays lit.
    m_blink.setInterval(std::max(flash / 2, 1));
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_lit = !m_lit;
        update(caretRect().toAlignedRect().adjusted(-1, -1, 1, 1));
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, &CaretLineEdit::restartBlink);
    connect(this, &QLineEdit::textChanged, this, &CaretLineEdit::restartBlink);
}

void CaretLineEdit::setCaretColor(const QColor& colour) {
    if (colour == m_caretColor)
        return;
    m_caretColor = colour;
    update();
}

bool CaretLineEdit::isCaretLit() const {
    return hasFocus() && m_lit && !hasSelectedText();
}

QRectF CaretLineEdit::caretRect() const {
    const QRect qt = cursorRect();
    // QRect::center() is a whole pixel; the added 0.5 moves to that pixel's middle.
    return {qt.center().x() - caretWidth / 2 + 0.5, double(qt.top()), caretWidth,
            double(qt.height())};
}

void CaretLineEdit::restartBlink() {
    m_lit = true;
    if (hasFocus() && QGuiApplication::styleHints()->cursorFlashTime() > 0)
        m_blink.start();
    update();
}

void CaretLineEdit::focusInEvent(QFocusEvent* event) {
    // The base class acts on the reason, selecting all after Tab for instance, so it gets an event
    // with the reason entering() returns.
    QFocusEvent in(event->type(), FieldFocusNews::entering(*this, event->reason()));
    QLineEdit::focusInEvent(&in);
    restartBlink();
}

void CaretLineEdit::focusOutEvent(QFocusEvent* event) {
    FieldFocusNews::leaving(*this, event->reason());
    QLineEdit::focusOutEvent(event);
    m_blink.stop();
    update();
}

void CaretLineEdit::paintEvent(QPaintEvent* event) {
    // The base class paints first, or the text field would cover the caret.
    QLineEdit::paintEvent(event);
    if (!isCaretLit())
        return;
    QPainter p(this);
    p.fillRect(caretRect(), m_caretColor);
}
