/*
 * Stacks the window's layers and places them around a centred dial whose size follows the window.
 * The picture is scaled, cropped and dimmed on the first paint after a change, then reused; a new
 * picture or a resize empties that copy.
 */
#include "RegularLayout.h"

#include "Aura.h"
#include "DialHost.h"
#include "LayoutMetrics.h"
#include "RegularHeader.h"
#include "RoomFinish.h"
#include "TimerControls.h"

#include <PomodoroStore.h>

#include <QPainter>
#include <QResizeEvent>

// Back to front: the glow, the finish over the room, the dial with its controls, the header.
RegularLayout::RegularLayout(PomodoroStore& store, MacPrefs& prefs, QWidget* parent)
    : QWidget(parent), m_store(store), m_aura(Aura::following(store, this)),
      m_finish(new RoomFinish(this)), m_dial(new DialHost(store, store.ticker(), 260, false, this)),
      m_controls(new TimerControls(store, this)), m_header(new RegularHeader(prefs, this)) {}

void RegularLayout::setBackground(const QImage& background) {
    m_background = background;
    // An empty copy makes the next paint build it again from the new picture.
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
    // Has to come before size() is read, since the centring and the controls' position build on
    // the resulting size.
    m_dial->setDialSize(m_dialSize);
    const QSize ds = m_dial->size();
    const QPoint dialAt((width() - ds.width()) / 2, (height() - ds.height()) / 2);
    m_dial->move(dialAt);
    m_aura->setGeometry(rect());
    m_finish->setGeometry(rect());
    // Hangs under the dial without moving it; the row's top meets the gap, its glow reaches
    // above and below.
    const QSize cs = m_controls->sizeHint();
    const int rowTop = dialAt.y() + ds.height() + int(LayoutMetrics::controlsGap(h));
    // The hint is taller than the row by the room for the glow, and half of that goes above: with
    // 40 extra, the widget starts 20 above rowTop.
    const int top = rowTop - (cs.height() - TimerControls::rowSize.height()) / 2;
    m_controls->setGeometry((width() - cs.width()) / 2, top, cs.width(), cs.height());
    m_header->setGeometry(0, 0, width(), m_header->sizeHint().height());
}

void RegularLayout::paintEvent(QPaintEvent*) {
    if (m_background.isNull())
        return;
    if (m_scaled.isNull()) {
        // Fills the window and crops the overhang evenly: a 1600 by 900 picture in an 800 by 800
        // window becomes 1422 by 800 and is cut from x = 311.
        const QImage filled =
            m_background.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        m_scaled = filled.copy((filled.width() - width()) / 2, (filled.height() - height()) / 2,
                               width(), height());
        QPainter dim(&m_scaled);
        // Black at 55%, alpha 140, is baked into the copy so later paints draw just one image.
        dim.fillRect(m_scaled.rect(), QColor(0, 0, 0, int(0.55 * 255 + 0.5)));
    }
    QPainter p(this);
    p.drawImage(0, 0, m_scaled);
}
