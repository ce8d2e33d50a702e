#include "RegularLayout.h"

#include "DialHost.h"
#include "LayoutMetrics.h"
#include "LayoutSlots.h"

#include <PomodoroStore.h>

#include <QPainter>
#include <QResizeEvent>

RegularLayout::RegularLayout(PomodoroStore& store, QWidget* parent)
    : QWidget(parent), m_store(store) {
    if (LayoutSlots::aura)
        m_aura = LayoutSlots::aura(store, this);
    m_dial = new DialHost(store, store.ticker(), 260, false, this);
    if (LayoutSlots::timerControls)
        m_controls = LayoutSlots::timerControls(store, this);
    if (LayoutSlots::header)
        m_header = LayoutSlots::header(store, this);
}

void RegularLayout::setBackground(const QImage& background) {
    m_background = background;
    m_scaled = {};
    update();
}

void RegularLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_scaled = {};
    place();
}

void RegularLayout::place() {
    const double w = width(), h = height();
    m_dialSize = LayoutMetrics::regularDialSize(w, h);
    m_dial->setDialSize(m_dialSize);
    const QSize ds = m_dial->size();
    const QPoint dialAt((width() - ds.width()) / 2, (height() - ds.height()) / 2);
    m_dial->move(dialAt);
    if (m_aura)
        m_aura->setGeometry(rect());
    if (m_controls) {
        // Hangs under the dial without moving it.
        const QSize cs = m_controls->sizeHint();
        const int top = dialAt.y() + ds.height() + int(LayoutMetrics::controlsGap(h));
        m_controls->setGeometry((width() - cs.width()) / 2, top, cs.width(), cs.height());
    }
    if (m_header) {
        m_header->setGeometry(0, 0, width(), m_header->sizeHint().height());
        m_header->raise();
    }
}

void RegularLayout::paintEvent(QPaintEvent*) {
    if (m_background.isNull())
        return;
    if (m_scaled.isNull()) {
        const QImage filled =
            m_background.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        m_scaled = filled.copy((filled.width() - width()) / 2, (filled.height() - height()) / 2,
                               width(), height());
        QPainter dim(&m_scaled);
        dim.fillRect(m_scaled.rect(), QColor(0, 0, 0, int(0.55 * 255 + 0.5)));
    }
    QPainter p(this);
    p.drawImage(0, 0, m_scaled);
}
