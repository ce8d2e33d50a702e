#pragma once

#include <design/kit/Pressable.h>

#include <QString>

// The round play/pause button in the phase colour: a glossy disc with a glow beneath it that
// lifts on hover and shrinks under the press. Below 40 points it takes its small styling.
//
// The widget is the face (`size` square) with room around it for the glow, on every side
// (`reach`); the face stays centred in whatever rectangle the widget gets, and only the face
// takes clicks and hover. A tight layout may give it just the face (minimumSizeHint): the
// glow is then cut, nothing else moves.
class PlayButton : public Pressable {
    Q_OBJECT
public:
    PlayButton(bool running, double size, std::function<void()> action, QWidget* parent = nullptr);

    bool running() const { return m_running; }
    void setRunning(bool running);

    double faceSize() const { return m_size; }
    // Drawn, and taking clicks, this much smaller about its centre: face, glow and hit area
    // alike. The small styling still follows the natural size.
    void setViewScale(double scale);
    double viewScale() const { return m_viewScale; }
    bool isSmall() const { return m_size < 40; }
    // The face's square in the widget.
    QRectF faceRect() const;
    // Room the glow needs around a face of `size`, on each side.
    static int reach(double size);

    // "Pause" while running, else "Start".
    QString tipText() const;
    double tipGap() const { return isSmall() ? 15 : 6; }
    double glyphSize() const { return isSmall() ? 13 : 24; }
    // The eased scale of the face: 0.95 pressed, 1.05 hovered, 1 at rest.
    double faceScale() const;

    // The face-sized child that carries the tooltip; the button itself carries the name.
    QWidget* tipAnchor() const { return m_tipAnchor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void stateChanged() override;
    QPainterPath focusRingShape() const override;

private:
    void placeFace();

    bool m_running;
    double m_size;
    double m_viewScale = 1;
    // Carries the tooltip on the face alone, so it sits at its gap below the face and
    // hovering the glow shows nothing.
    QWidget* m_tipAnchor;
    bool m_anchorHovered = false;
};
