#pragma once

#include <QObject>
#include <QRectF>
#include <QTimer>

class QPainter;
class QWidget;

// The text insertion point in the accent colour; Qt's editors draw their own in a palette
// colour. An editor turns its own caret off, calls moved() whenever the caret moves or the
// text changes, and paint() at the end of its paint event. The caret blinks at the desktop's
// rate while the editor has the keyboard focus, shows solid again after each move, and is
// not drawn while text is selected or the editor has no focus.
class Caret : public QObject {
    Q_OBJECT
public:
    // As wide as the note view's caret.
    static constexpr double width = 2;

    // `canvas` is the widget the editor paints on (its viewport, when it scrolls); the editor
    // itself when not given.
    explicit Caret(QWidget* editor, QWidget* canvas = nullptr);

    // Shows the caret solid and starts the blink afresh.
    void moved();
    // Draws the caret over `rect`'s height, mostly before its left edge (the text position),
    // unless it is in its dark half or `selecting`. The place is kept, so the blink repaints
    // only there.
    void paint(QPainter& painter, const QRectF& rect, bool selecting = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLit(bool lit);
    void repaint();

    QWidget* m_editor;
    QWidget* m_canvas;
    QTimer m_blink;
    bool m_lit = false;
    QRectF m_drawn;
};
