#include "CaretEdit.h"

#include "Caret.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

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
