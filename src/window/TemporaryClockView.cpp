/*
 * Paints the store's clock and phase as plain text, reading both at each paint, so the signals
 * only have to ask for a repaint.
 */
#include "TemporaryClockView.h"

#include <PomodoroStore.h>
#include <RGBAColor.h>
#include <Theme.h>

#include <QPainter>

TemporaryClockView::TemporaryClockView(PomodoroStore& store, QWidget* parent)
    : QWidget(parent), m_store(store) {
    // Clicks fall through to the window, which moves itself when its background is dragged.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto repaint = [this] { update(); };
    connect(&store, &PomodoroStore::timerChanged, this, repaint);
    connect(&store, &PomodoroStore::settingsChanged, this, repaint);
    // The ticker is connected as well as the store's own signals, so ticks also refresh the
    // digits.
    connect(store.ticker(), &Ticker::tickChanged, this, repaint);
}

QString TemporaryClockView::text() const {
    const PomodoroStore::Clock c = m_store.clock();
    return c.mm + QLatin1Char(':') + c.ss;
}

void TemporaryClockView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The tighter side decides, with a floor of 16: 400 by 200 gives min(100, 90.9) = 90.9.
    const double size = std::max(16.0, std::min(width() / 4.0, height() / 2.2));
    p.setFont(Theme::digits(size));
    p.setPen(toQColor(Theme::ink));
    p.drawText(rect(), Qt::AlignCenter, text());
    p.setFont(Theme::ui(13));
    p.setPen(toQColor(Theme::ink3));
    const QString caption = m_store.onBreak() ? QStringLiteral("Break") : QStringLiteral("Focus");
    // Lowering only the top edge moves the centre by half as much: size 100 shifts the caption
    // down 65.
    p.drawText(rect().adjusted(0, int(size * 1.3), 0, 0), Qt::AlignCenter, caption);
}
