/*
 * Blinks and paints an insertion point for an editor that reports its moves. Focus and moves light
 * the caret and restart the timer, whose timeouts toggle it; each change of light asks the canvas
 * to update the place kept by the last paint.
 */
#include <design/kit/Caret.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <QWidget>

Caret::Caret(QWidget* editor, QWidget* canvas)
    : QObject(editor), m_editor(editor), m_canvas(canvas ? canvas : editor) {
    editor->installEventFilter(this);
    connect(&m_blink, &QTimer::timeout, this, [this] { setLit(!m_lit); });
    // An editor that already has the focus sends no FocusIn to start the blink.
    if (editor->hasFocus())
        moved();
}

void Caret::moved() {
    if (!m_editor->hasFocus())
        return;
    setLit(true);
    // A flash time of 0 means a caret that does not blink.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers a whole cycle: 1000 ms gives 500 lit and 500 dark.
    if (flash > 0)
        m_blink.start(flash / 2);
    else
        m_blink.stop();
}

void Caret::setLit(bool lit) {
    if (lit == m_lit)
        return;
    m_lit = lit;
    repaint();
}

void Caret::repaint() {
    if (!m_drawn.isEmpty())
        m_canvas->update(m_drawn.adjusted(-1, -1, 1, 1).toAlignedRect());
}

void Caret::paint(QPainter& painter, const QRectF& rect, bool selecting) {
    // For a text position of 10 the bar runs from 8.5 to 10.5.
    const QRectF place(rect.left() - 0.75 * width, rect.top(), width, rect.height());
    if (place != m_drawn) {
        // Must run before the new place is stored, or the old caret would not be cleared.
        repaint();
        m_drawn = place;
    }
    if (!m_lit || selecting || !m_editor->hasFocus())
        return;
    painter.fillRect(m_drawn, toQColor(accentOf(m_editor)));
}

bool Caret::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::FocusIn) {
            moved();
        } else if (event->type() == QEvent::FocusOut) {
            m_blink.stop();
            setLit(false);
        }
    }
    return QObject::eventFilter(watched, event);
}
