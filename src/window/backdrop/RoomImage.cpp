#include <window/backdrop/RoomImage.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int fixedOne = 65536;
// The grain's rows as kept for composing: each runs on past its end by a tile's width.
constexpr int grainStride = RoomFinish::grainSide + RoomImage::tileSide;
constexpr int fixedHalf = 32768;
// Pixels this far outside the gradient's reach can still pick up a trace of it through the
// filtering of its pixels (four points each at the natural size).
constexpr double reachMargin = 12;
// The most the finish brightens a channel: the overlay of the brightest grain.
constexpr double finishGain = 273.0 / 255;

// Both halves of a premultiplied pixel scaled by a / 255, rounded as the painter rounds.
inline QRgb byteMul(QRgb x, uint a) {
    uint t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// The glow's falloff: 1 at the centre, 0 at its reach and beyond.
double falloff(double r, double scale) {
    const double edge = RoomImage::glowReach * RoomImage::glowDiameter / 2 * scale;
    return edge > 0 ? std::max(0.0, 1 - r / edge) : 0;
}

} // namespace

// The gradient image stretched over the room as the painter does it with bilinear filtering:
// the inverse mapping in 16.16 fixed point, rows interpolated first with 8-bit weights, then
// columns, each step truncated.
struct RoomImage::Sampling {
    int left = 0, right = 0, top = 0, bottom = 0; // device pixels the glow's square covers
    std::vector<int> column;                      // gradient column left of each device column
    std::vector<uint> columnWeight;
    std::vector<int> row;
    std::vector<uint> rowWeight;
    uint alpha = 0; // the opacity as the painter applies it
};

void RoomImage::setLayout(QSize size, qreal dpr, bool finish) {
    if (size == m_size && dpr == m_dpr && finish == m_finish && !m_image.isNull())
        return;
    m_size = size;
    m_dpr = dpr;
    m_finish = finish;
    m_layers = RoomFinish(finish ? size : QSize());
    layBase();
    measureLevels();
}

void RoomImage::setPicture(const QImage& picture) {
    m_picture = picture;
    layBase();
    measureLevels();
}

void RoomImage::setGlowImage(const QImage& glow) {
    m_glow = glow.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (Tile& tile : m_tiles)
        tile.laid = false;
    measureLevels();
}

void RoomImage::layBase() {
    m_image = {};
    m_tiles.clear();
    if (m_size.isEmpty())
        return;
    // The window colour with the picture filling the room over it, darkened for the dial;
    // cut, not squeezed, to the room's shape.
    m_base = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
    m_base.fill(toQColor(Theme::background));
    if (!m_picture.isNull()) {
        const QImage filled =
            m_picture.scaled(m_size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage cut =
            filled.copy((filled.width() - m_size.width()) / 2,
                        (filled.height() - m_size.height()) / 2, m_size.width(), m_size.height());
        QPainter dim(&cut);
        dim.fillRect(cut.rect(), QColor(0, 0, 0, int(0.55 * 255 + 0.5)));
        dim.end();
        QPainter p(&m_base);
        p.drawImage(0, 0, cut);
    }

    const QSize pixels(int(std::ceil(m_size.width() * m_dpr)),
                       int(std::ceil(m_size.height() * m_dpr)));
    m_image = QImage(pixels, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(m_dpr);
    // Each device pixel takes the point whose square holds its centre, as a plain stretch does.
    auto points = [this](int count, int limit) {
        auto map = std::vector<int>(size_t(count));
        for (int i = 0; i < count; ++i)
            map[size_t(i)] = std::min(int((i + 0.5) / m_dpr), limit - 1);
        return map;
    };
    m_column = points(pixels.width(), m_size.width());
    m_row = points(pixels.height(), m_size.height());
    m_grainRows.clear();
    if (m_finish) {
        m_grainRows.resize(size_t(RoomFinish::grainSide) * grainStride);
        for (int y = 0; y < RoomFinish::grainSide; ++y)
            for (int x = 0; x < grainStride; ++x)
                m_grainRows[size_t(y) * grainStride + size_t(x)] =
                    m_layers.grainRow(y)[x % RoomFinish::grainSide];
    }
    // Above one pixel a point, the room is composed a point at a time and each point's pixel
    // stretched over its device pixels: its only layer finer than a point is the glow, which is
    // too soft to show the difference (under a tenth of a level from one point to the next).
    m_points = m_dpr == 1 ? QImage() : QImage(m_size, QImage::Format_RGB32);
    // The first device pixel of each point, and one past the last device pixel at the end.
    auto starts = [](const std::vector<int>& map, int points) {
        auto start = std::vector<int>(size_t(points) + 1, int(map.size()));
        for (size_t i = map.size(); i-- > 0;)
            start[size_t(map[i])] = int(i);
        for (int p = points - 1; p >= 0; --p)
            start[size_t(p)] = std::min(start[size_t(p)], start[size_t(p) + 1]);
        return start;
    };
    m_columnStart = starts(m_column, m_size.width());
    m_rowStart = starts(m_row, m_size.height());
    m_tilesAcross = (m_size.width() + tileSide - 1) / tileSide;
    const int down = (m_size.height() + tileSide - 1) / tileSide;
    m_tiles.assign(size_t(m_tilesAcross * down), Tile{});
}

double RoomImage::reach(const Glow& glow) const {
    return glowReach * glowDiameter / 2 * glow.scale + reachMargin;
}

void RoomImage::measureLevels() {
    m_levels = 0;
    if (m_glow.isNull())
        return;
    // The gradient's strongest pixel, at its centre: how far it moves a channel of the room
    // per unit of opacity.
    const QRgb peak = m_glow.pixel(m_glow.width() / 2, m_glow.height() / 2);
    const QRgb base = m_picture.isNull() ? toQColor(Theme::background).rgb() : 0;
    double most = 0;
    for (const int shift : {16, 8, 0}) {
        const int p = (peak >> shift) & 0xff, b = (base >> shift) & 0xff;
        most = std::max(most, std::abs(p - b * qAlpha(peak) / 255.0));
    }
    // Under a picture any channel may be bright; the darkening of a white channel is the most.
    if (!m_picture.isNull())
        most = std::max(most, double(qAlpha(peak)));
    m_levels = most * (m_finish ? finishGain : 1);
}

double RoomImage::stepWithin(const Glow& from, const Glow& to, double near, double far) const {
    const double levels = m_levels;
    auto at = [&](double r) {
        return levels *
               std::abs(to.opacity * falloff(r, to.scale) - from.opacity * falloff(r, from.scale));
    };
    // Piecewise straight in r: the largest step lies at an end or where either glow fades out.
    double most = std::max(at(near), at(far));
    for (const double edge :
         {glowReach * glowDiameter / 2 * from.scale, glowReach * glowDiameter / 2 * to.scale})
        if (edge > near && edge < far)
            most = std::max(most, at(edge));
    return most;
}

double RoomImage::centreStep(const Glow& from, const Glow& to) const {
    return stepWithin(from, to, 0, 0);
}

QRegion RoomImage::update(const Glow& glow, double threshold) {
    m_changed = 0;
    if (m_image.isNull())
        return {};
    const QRect all(QPoint(), m_size);
    std::unique_ptr<Sampling> sampling;
    const bool shows = glow.opacity > 0 && !m_glow.isNull();
    if (shows) {
        // The painter draws the gradient image into a square of the glow's size around the
        // centre, through this mapping, and reads it back through its inverse.
        const double d = glowDiameter * glow.scale;
        QTransform forward;
        forward.translate(glow.centre.x() - d / 2, glow.centre.y() - d / 2);
        forward.scale(d / m_glow.width(), d / m_glow.height());
        // The painter nudges its mapping by 1/65536 of a pixel before inverting it, so that
        // samples falling exactly on a pixel's edge round the same way every time.
        QTransform nudge;
        nudge.translate(1.0 / fixedOne, 1.0 / fixedOne);
        const QTransform inverse = (nudge * forward).inverted();
        const QRectF covered = forward.mapRect(QRectF(m_glow.rect()));
        sampling = std::make_unique<Sampling>();
        Sampling& s = *sampling;
        s.left = std::clamp(int(std::floor(covered.left() + 0.5)), 0, all.width());
        s.right = std::clamp(int(std::floor(covered.right() + 0.5)), 0, all.width());
        s.top = std::clamp(int(std::floor(covered.top() + 0.5)), 0, all.height());
        s.bottom = std::clamp(int(std::floor(covered.bottom() + 0.5)), 0, all.height());
        const int last = m_glow.width() - 1;
        s.column.assign(size_t(all.width()), 0);
        s.columnWeight.assign(size_t(all.width()), 0);
        const int step = int(inverse.m11() * fixedOne);
        int fx = int((inverse.m11() * (s.left + 0.5) + inverse.dx()) * fixedOne) - fixedHalf;
        for (int x = s.left; x < s.right; ++x, fx += step) {
            int at = fx >> 16;
            uint weight = (fx & 0xffff) >> 8;
            if (at < 0) {
                at = 0;
                weight = 0;
            } else if (at >= last) {
                at = last - 1;
                weight = 256;
            }
            s.column[size_t(x)] = at;
            s.columnWeight[size_t(x)] = weight;
        }
        const int lastRow = m_glow.height() - 1;
        s.row.assign(size_t(all.height()), 0);
        s.rowWeight.assign(size_t(all.height()), 0);
        for (int y = s.top; y < s.bottom; ++y) {
            const int fy = int((inverse.m22() * (y + 0.5) + inverse.dy()) * fixedOne) - fixedHalf;
            int at = fy >> 16;
            uint weight = (fy & 0xffff) >> 8;
            if (at < 0) {
                at = 0;
                weight = 0;
            } else if (at >= lastRow) {
                at = lastRow - 1;
                weight = 256;
            }
            s.row[size_t(y)] = at;
            s.rowWeight[size_t(y)] = weight;
        }
        // The painter keeps its opacity in 256ths, cut short, and scales it to 255ths.
        s.alpha = uint(255 * int(glow.opacity * 256)) >> 8;
    }

    // The glow's square is sampled at every point of the room.
    QRegion composed;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        Tile& tile = m_tiles[i];
        if (tile.laid && tile.glow == glow)
            continue;
        // The tile's points, and its nearest and farthest points from each glow's centre.
        const QRect grid = QRect(int(i % size_t(m_tilesAcross)) * tileSide,
                                 int(i / size_t(m_tilesAcross)) * tileSide, tileSide, tileSide) &
                           all;
        const QRectF points(grid);
        auto distances = [&](QPointF c) {
            const double nx = std::clamp(c.x(), points.left(), points.right());
            const double ny = std::clamp(c.y(), points.top(), points.bottom());
            const double fx =
                std::max(std::abs(c.x() - points.left()), std::abs(c.x() - points.right()));
            const double fy =
                std::max(std::abs(c.y() - points.top()), std::abs(c.y() - points.bottom()));
            return std::pair(std::hypot(nx - c.x(), ny - c.y()), std::hypot(fx, fy));
        };
        const auto [nearNew, farNew] = distances(glow.centre);
        const bool reachedNow = shows && nearNew < reach(glow);
        if (tile.laid) {
            const auto [nearOld, farOld] = distances(tile.glow.centre);
            const bool reachedBefore = tile.glow.opacity > 0 && nearOld < reach(tile.glow);
            if (!reachedNow && !reachedBefore) {
                tile.glow = glow; // untouched by either glow
                continue;
            }
            if (tile.glow.centre == glow.centre && threshold > 0 &&
                stepWithin(tile.glow, glow, nearNew, farNew) < threshold)
                continue;
        }
        m_changed += compose(m_points.isNull() ? m_image : m_points, grid,
                             reachedNow ? sampling.get() : nullptr);
        // The device pixels of the tile's points.
        const QRect rect(QPoint(m_columnStart[size_t(grid.left())], m_rowStart[size_t(grid.top())]),
                         QPoint(m_columnStart[size_t(grid.right()) + 1] - 1,
                                m_rowStart[size_t(grid.bottom()) + 1] - 1));
        if (!m_points.isNull())
            stretch(rect);
        tile.glow = glow;
        tile.laid = true;
        if (!rect.isEmpty())
            composed += rect;
    }
    return composed;
}

namespace {

inline uint div255(uint x) {
    return (x + (x >> 8) + 0x80) >> 8;
}

// One channel under the finish: the overlay of grey `s` at alpha `sa`, then the vignette's
// darkening to `keep` / 255; both rounded as the painter rounds. Without branches, so that the
// compiler can work on several pixels at once.
inline uint finishChannel(uint d, uint s, uint sa, uint keep) {
    const uint rest = d * (255 - sa);
    const uint dark = 2 * s * d + rest;
    const uint light = sa * 255 - 2 * (255 - d) * (sa - s) + rest;
    return div255(div255(2 * d < 255 ? dark : light) * keep);
}

// The second half of composing a row of pixels, over plain arrays: the glow's samples at its
// opacity over what lies under it, then, with `Finish`, the grain and vignette. Returns how
// many pixels changed. The two forms are separate loops, so that the plain one loads nothing of
// the finish.
template <bool Finish>
inline int blendPixels(QRgb* __restrict out, const QRgb* __restrict glow,
                       const QRgb* __restrict under, const QRgb* __restrict grain,
                       const uchar* __restrict shade, uint alpha, int n) {
    int changed = 0;
    for (int i = 0; i < n; ++i) {
        const QRgb g = byteMul(glow[i], alpha);
        QRgb pixel = g + byteMul(under[i], 255 - (g >> 24));
        if constexpr (Finish) {
            const uint s = grain[i] & 0xff, sa = grain[i] >> 24, k = 255u - shade[i];
            pixel = (finishChannel((pixel >> 16) & 0xff, s, sa, k) << 16) |
                    (finishChannel((pixel >> 8) & 0xff, s, sa, k) << 8) |
                    finishChannel(pixel & 0xff, s, sa, k);
        }
        pixel |= 0xff000000u;
        changed += out[i] != pixel;
        out[i] = pixel;
    }
    return changed;
}

// Eight pixels at a time where the processor can.
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
int blendRow(QRgb* __restrict out, const QRgb* __restrict glow, const QRgb* __restrict under,
             uint alpha, int n) {
    return blendPixels<false>(out, glow, under, nullptr, nullptr, alpha, n);
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
int blendFinishedRow(QRgb* __restrict out, const QRgb* __restrict glow,
                     const QRgb* __restrict under, const QRgb* __restrict grain,
                     const uchar* __restrict shade, uint alpha, int n) {
    return blendPixels<true>(out, glow, under, grain, shade, alpha, n);
}

// The glow's samples along a row: its interpolated gradient row read between two columns.
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void sampleRow(QRgb* __restrict glow, const uint* __restrict rb, const uint* __restrict ag,
               const int* __restrict column, const uint* __restrict weight, int first, int n) {
    for (int i = 0; i < n; ++i) {
        const int c = column[i] - first;
        const uint dx = weight[i], idx = 256 - dx;
        glow[i] = (((rb[c] * idx + rb[c + 1] * dx) >> 8) & 0xff00ff) |
                  ((ag[c] * idx + ag[c + 1] * dx) & 0xff00ff00);
    }
}

} // namespace

int RoomImage::compose(QImage& target, const QRect& rect, const Sampling* s) {
    // In spans no wider than a tile, the most the row buffers below hold.
    if (rect.width() > tileSide) {
        int changed = 0;
        for (int x = rect.left(); x <= rect.right(); x += tileSide)
            changed += compose(
                target,
                QRect(x, rect.top(), std::min(tileSide, rect.right() + 1 - x), rect.height()), s);
        return changed;
    }
    const QRgb background = toQColor(Theme::background).rgba();
    const bool plain = m_picture.isNull();
    const int n = rect.width();
    // Gradient columns this tile reads, interpolated between two of its rows; then the row's
    // samples and what lies under them, gathered for the blend.
    uint rb[tileSide + 2], ag[tileSide + 2];
    QRgb glow[tileSide], plainRow[tileSide];
    int changed = 0;
    if (plain)
        std::fill(plainRow, plainRow + n, background);
    // The grain's rows run on past their end by a tile, so a tile's span of them is one run.
    const int grainStart = rect.left() % RoomFinish::grainSide;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y)) + rect.left();
        int first = 0, x0 = rect.left(), x1 = rect.left();
        if (s && y >= s->top && y < s->bottom) {
            x0 = std::max(rect.left(), s->left);
            x1 = std::max(x0, std::min(rect.right() + 1, s->right));
            if (x0 < x1) {
                first = s->column[size_t(x0)];
                const int lastColumn = s->column[size_t(x1 - 1)] + 1;
                const int at = s->row[size_t(y)];
                const uint dy = s->rowWeight[size_t(y)], idy = 256 - dy;
                const auto* top = reinterpret_cast<const QRgb*>(m_glow.constScanLine(at));
                const auto* bottom = reinterpret_cast<const QRgb*>(m_glow.constScanLine(at + 1));
                for (int c = first; c <= lastColumn; ++c) {
                    const uint t = top[c], b = bottom[c];
                    rb[c - first] = (((t & 0xff00ff) * idy + (b & 0xff00ff) * dy) >> 8) & 0xff00ff;
                    ag[c - first] =
                        ((((t >> 8) & 0xff00ff) * idy + ((b >> 8) & 0xff00ff) * dy) >> 8) &
                        0xff00ff;
                }
            }
        }
        const QRgb* under =
            plain ? plainRow : reinterpret_cast<const QRgb*>(m_base.constScanLine(y)) + rect.left();
        std::fill(glow, glow + n, 0);
        if (x0 < x1)
            sampleRow(glow + (x0 - rect.left()), rb, ag, s->column.data() + x0,
                      s->columnWeight.data() + x0, first, x1 - x0);
        const uint alpha = s ? s->alpha : 0;
        if (m_finish) {
            const QRgb* grain =
                m_grainRows.data() + size_t(y % RoomFinish::grainSide) * grainStride + grainStart;
            const uchar* shade = m_layers.vignetteRow(y) + rect.left();
            changed += blendFinishedRow(out, glow, under, grain, shade, alpha, n);
        } else {
            changed += blendRow(out, glow, under, alpha, n);
        }
    }
    return changed;
}

void RoomImage::stretch(const QRect& rect) {
    const int* column = m_column.data() + rect.left();
    const int n = rect.width();
    const auto bytes = size_t(n) * sizeof(QRgb);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(y)) + rect.left();
        // Device rows over the same row of points are alike: the first is gathered, the rest
        // copied from it.
        if (y > rect.top() && m_row[size_t(y)] == m_row[size_t(y - 1)]) {
            std::memcpy(out,
                        reinterpret_cast<const QRgb*>(m_image.constScanLine(y - 1)) + rect.left(),
                        bytes);
            continue;
        }
        const auto* from = reinterpret_cast<const QRgb*>(m_points.constScanLine(m_row[size_t(y)]));
        for (int i = 0; i < n; ++i)
            out[i] = from[column[i]];
    }
}
