#pragma once

#include <window/chrome/DragStart.h>

#include <QWidget>

// An invisible strip along an edge or corner of the frameless main window; dragging it hands
// the resize to the window manager.
class EdgeGrip : public QWidget {
    Q_OBJECT
public:
    EdgeGrip(Qt::Edges edges, QWidget* window);

    Qt::Edges edges() const { return m_edges; }
    // A window that may not be resized (docked) keeps its grips inert.
    void setActive(bool active);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Edges m_edges;
    bool m_active = true;
    DragStart m_drag;
};
