#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QWidget>

class Dial;

// The dial's digits row: the minutes, the colon and the seconds, drawn by the dial from its
// cached glyphs. Over a backdrop it paints itself opaque from a copy of what lies beneath it
// (the room, the bezel, the ripples, the face), so a frame of the pulsing colon or of a roll
// repaints this one small widget. The copy is taken again only where something beneath
// changed. Assistive technology reads it as the countdown's text.
class DigitsRow : public QWidget {
    Q_OBJECT
public:
    explicit DigitsRow(Dial* dial);

    Dial* dial() const { return m_dial; }

    // Opaque over a backdrop; without one the dial beneath shows through.
    void setOpaque(bool opaque);
    bool isOpaque() const { return m_opaque; }
    // Something beneath changed within `region` (the row's coordinates).
    void beneathChanged(const QRegion& region);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Dial* m_dial;
    bool m_opaque = false;
    QImage m_beneath;
    // Where the dial lay over its backdrop when the copy was taken.
    QPoint m_beneathOffset;
    QPoint m_beneathPlace; // where the row lay in the window when the copy was made
    QRegion m_stale;
};
