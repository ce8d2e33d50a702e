/*
 * Draws one address in a rounded well and lets the user select and copy it as a unit. Mouse
 * presses, shortcuts and loss of focus all go through setSelected, whose flag decides whether
 * paintEvent draws the highlight. Sizing, shortening and painting use the same font, so the width
 * asked for matches the text drawn.
 */
#include <account/ConnectorAddress.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double padding = 11;
constexpr int wellHeight = 34;

QFont addressFont() {
    return Theme::ui(12.5);
}
} // namespace

ConnectorAddress::ConnectorAddress(const QString& address, QWidget* parent)
    : QWidget(parent), m_address(address) {
    // Key events arrive only with focus, which a click gives and Tab does not.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    setAccessibleName(QStringLiteral("Larkspan connector address"));
    setAccessibleDescription(address);
    setFixedHeight(wellHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A well narrower than its two paddings (22) would give a negative width, so the room for text
// stops at 0.
QString ConnectorAddress::shownText() const {
    return QFontMetricsF(addressFont())
        .elidedText(m_address, Qt::ElideMiddle, std::max(width() - 2 * padding, 0.0));
}

// Rounded up so that a fraction of a pixel does not shorten the text: an advance of 200.4 plus 22
// gives 223.
QSize ConnectorAddress::sizeHint() const {
    const double text = QFontMetricsF(addressFont()).horizontalAdvance(m_address);
    return {int(std::ceil(text + 2 * padding)), wellHeight};
}

QSize ConnectorAddress::minimumSizeHint() const {
    return {int(2 * padding), wellHeight};
}

void ConnectorAddress::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Only selecting writes to the primary selection; deselecting leaves what was put there.
    if (selected) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection())
            clipboard->setText(m_address, QClipboard::Selection);
    }
    update();
}

void ConnectorAddress::mousePressEvent(QMouseEvent* event) {
    // Taken here, so the press never reaches the window's background, which would move it.
    event->accept();
    if (event->button() == Qt::LeftButton)
        setSelected(true);
}

void ConnectorAddress::keyPressEvent(QKeyEvent* event) {
    // Copy selects as well, so the highlight shows what was taken.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        setSelected(true);
        if (event->matches(QKeySequence::Copy))
            QGuiApplication::clipboard()->setText(m_address);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ConnectorAddress::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    setSelected(false);
}

void ConnectorAddress::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update(); // the selection follows the accent
}

void ConnectorAddress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()), 7, 7);
    p.fillPath(well, toQColor(Theme::fillInset));

    const QFont font = addressFont();
    const QFontMetricsF metrics(font);
    const QString text = shownText();
    // Centred by line height: metrics 16 high in the 34 well start at 9. The highlight covers the
    // shown text, not the whole well.
    const QRectF line(padding, (height() - metrics.height()) / 2, metrics.horizontalAdvance(text),
                      metrics.height());
    if (m_selected)
        p.fillRect(line, toQColor(accentOf(this).opacity(0.35)));
    p.setFont(font);
    p.setPen(toQColor(Theme::ink));
    // Drawing at a point places the baseline there, hence the added ascent.
    p.drawText(QPointF(line.left(), line.top() + metrics.ascent()), text);
}
