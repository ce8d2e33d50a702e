#include "RoomFinish.h"

#include "Grain.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace {
// The vignette's ellipse: 1.4143 w by 1.5557 h, centred at (0.5 w, 0.45 h).
constexpr double ellipseW = 1.4143;
constexpr double ellipseH = 1.5557;
constexpr double centreY = 0.45;
constexpr double clearUntil = 0.45;
constexpr double darkest = 0.38;
// The vignette is smooth, so a quarter of the resolution is plenty.
constexpr double vignetteScale = 0.25;
} // namespace

RoomFinish::RoomFinish(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

double RoomFinish::vignetteAlpha(QPointF point, QSizeF room) {
    const double rx = ellipseW * room.width() / 2;
    const double ry = ellipseH * room.height() / 2;
    if (rx <= 0 || ry <= 0)
        return 0;
    const double dx = (point.x() - 0.5 * room.width()) / rx;
    const double dy = (point.y() - centreY * room.height()) / ry;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double t = std::clamp((d - clearUntil) / (1 - clearUntil), 0.0, 1.0);
    return darkest * t;
}

const QImage& RoomFinish::vignette() {
    if (m_vignetteFor == size() && !m_vignette.isNull())
        return m_vignette;
    m_vignetteFor = size();
    const QSize small(std::max(1, int(std::ceil(width() * vignetteScale))),
                      std::max(1, int(std::ceil(height() * vignetteScale))));
    m_vignette = QImage(small, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < small.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_vignette.scanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            const QPointF at((x + 0.5) / vignetteScale, (y + 0.5) / vignetteScale);
            const int a = int(std::lround(255 * vignetteAlpha(at, QSizeF(size()))));
            line[x] = qRgba(0, 0, 0, a);
        }
    }
    return m_vignette;
}

void RoomFinish::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRect(event->rect());
    // The grain is laid out over the whole size once, with its opacity baked in, so a frame
    // is one overlay blend of one image.
    if (m_grain.size() != size()) {
        QImage tiled(size(), QImage::Format_ARGB32_Premultiplied);
        tiled.fill(Qt::transparent);
        QPainter t(&tiled);
        t.setOpacity(0.07);
        t.drawTiledPixmap(tiled.rect(), QPixmap::fromImage(Grain::tile()));
        t.end();
        m_grain = QPixmap::fromImage(tiled);
    }
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Overlay);
    p.drawPixmap(0, 0, m_grain);
    p.restore();
    // Scaled up once per size: scaling the small vignette on every frame costs more than all
    // the rest of the finish.
    if (m_vignetteFull.size() != size()) {
        m_vignetteFull = QPixmap(size());
        m_vignetteFull.fill(Qt::transparent);
        QPainter v(&m_vignetteFull);
        v.setRenderHint(QPainter::SmoothPixmapTransform);
        v.drawImage(QRectF(rect()), vignette());
    }
    p.drawPixmap(0, 0, m_vignetteFull);
}
