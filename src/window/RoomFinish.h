#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// The finish laid over the window's background: the grain tiled faintly across it (overlay
// blend) and a soft dark vignette towards the edges, a little above the middle. It takes no
// clicks and has no state; the vignette is rendered small once per size and scaled up.
class RoomFinish : public QWidget {
    Q_OBJECT
public:
    explicit RoomFinish(QWidget* parent = nullptr);

    // The vignette's opacity of black at a point of a w × h room (for tests and reviewers).
    static double vignetteAlpha(QPointF point, QSizeF room);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& vignette();

    QPixmap m_grain;

    QPixmap m_vignetteFull;
    QImage m_vignette;
    QSize m_vignetteFor;
};
