/*
 * Paints a ring and a name beside it, and keeps the ring's colour in step with the accent found
 * for this widget. The constructor takes that colour at once; a palette change later brings in the
 * new one through the animated value that painting reads. Size hint, elision and painting use the
 * same font and mark measures, so the text is measured as it is drawn.
 */
#include <window/controls/Brand.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const QString name = QStringLiteral("Larkspan");

QFont nameFont() {
    QFont font = Theme::ui(15, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.15);
    return font;
}
} // namespace

Brand::Brand(QWidget* parent) : QWidget(parent), m_accent(defaultAccent, this) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_accent.set(accentOf(this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(sizeHint());
}

QSize Brand::sizeHint() const {
    const QFontMetricsF metrics(nameFont());
    const double w = markFrame + spacing + metrics.horizontalAdvance(name);
    const double h = std::max(markFrame, metrics.height());
    // Rounded up, since cutting the fraction off could leave too little room and elide the name at
    // its natural size.
    return {int(std::ceil(w)), int(std::ceil(h))};
}

QSize Brand::minimumSizeHint() const {
    return {int(markFrame), sizeHint().height()};
}

QString Brand::shownName() const {
    // At the minimum width of 18 this is 18 - 18 - 9 = -9, so the mark stands alone without even
    // an ellipsis.
    const double room = width() - markFrame - spacing;
    if (room <= 0)
        return {};
    return QFontMetricsF(nameFont()).elidedText(name, Qt::ElideRight, room);
}

QRectF Brand::markRect() const {
    const double top = (height() - markFrame) / 2;
    // This leaves (18 - 13) / 2 = 2.5 points around the ring, enough for the outer half of its
    // 2.4-point line.
    const double inset = (markFrame - markSize) / 2;
    return {inset, top + inset, markSize, markSize};
}

void Brand::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        // Eased only on screen: a mark placed into a tree takes the tree's colour at once.
        if (isVisible())
            m_accent.animate(accentOf(this), Animation::easeInOut(1.2));
        else
            m_accent.set(accentOf(this));
    }
    QWidget::changeEvent(event);
}

void Brand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring's line is centred on the mark's edge.
    const QRectF ring = markRect();
    QPen track(toQColor(Theme::brandTrack), 2.4);
    track.setCapStyle(Qt::FlatCap);
    p.setPen(track);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    // The arc covers 0.72 of a turn, 259.2 degrees or 4147 sixteenths, and its round caps reach
    // 1.2 points past either end into the gap.
    QPen arc(toQColor(m_accent.value()), 2.4);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // From 12 o'clock, clockwise (Qt counts angles anticlockwise in 1/16 degrees).
    p.drawArc(ring, 90 * 16, -int(std::lround(arcShare * 360 * 16)));

    const QFont font = nameFont();
    p.setFont(font);
    p.setPen(toQColor(Theme::ink));
    const QFontMetricsF metrics(font);
    // Centres the span from ascent to descent: with 14 and 4 the baseline lies 5 below the middle,
    // and the text reaches 9 both ways.
    const double baseline = height() / 2.0 + (metrics.ascent() - metrics.descent()) / 2;
    p.drawText(QPointF(markFrame + spacing, baseline), shownName());
}
