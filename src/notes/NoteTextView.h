#pragma once

#include <core/RGBA.h>

#include <QRectF>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <functional>

// The surface a note is typed on: a borderless, transparent, plain-text QTextEdit whose lines
// sit a fixed 22.4 points apart, inset 16 points at the sides and 14 at the top and bottom
// (the insets scroll with the text). It scrolls without showing a scroll bar.
//
// Text goes in and out exactly as the note holds it (NBSP, U+2028, "\r" and the rest stay as
// typed); pasting takes plain text only and copying gives plain text only. Qt's caret is the
// inverse of what lies under it and cannot take a colour, so the view draws its own, in the
// caret colour, and a selection that fills whole line slots under text that keeps its own
// colours.
class NoteTextView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr double insetX = 16;
    static constexpr double insetY = 14;
    static constexpr double caretWidth = 2;

    explicit NoteTextView(QWidget* parent = nullptr);

    // Told true after the view took keyboard focus and false after it gave it up. Switching
    // windows does not count: the view keeps its focus in its own window meanwhile. One
    // installer; a second call replaces the first.
    void setOnFocusChange(std::function<void(bool)> onFocusChange) {
        m_onFocusChange = std::move(onFocusChange);
    }

    // The note as the view holds it.
    QString noteText() const;
    // Replaces the whole text. Not an edit: it clears the undo history (an undo must never
    // bring back another note's text) and emits textChanged, which the owner ignores.
    void setNoteText(const QString& text);

    RGBA caretColor() const { return m_caretColor; }
    void setCaretColor(const RGBA& colour);

    // Where the caret is drawn, in viewport coordinates, and whether it is lit right now.
    QRectF caretRect() const;
    // The caret with the whole height of its line, in viewport coordinates.
    QRectF caretLine() const;
    bool isCaretLit() const { return m_caretLit && caretShown(); }

    // The distance from a line's top to the top of its glyphs, which sit centred in it.
    static double glyphTop();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    bool caretShown() const;
    void restartBlink();
    void updateBlinking();
    void caretMoved();
    // Brought into view, the first and the last line show the inset above or below them too,
    // as they do when the note opens.
    void showEndInsets();
    // The line of the document at height `y`: the last that starts at or above it.
    QTextBlock blockAt(double y) const;
    void paintCodeBackgrounds(QPainter& painter, const QRectF& exposed) const;
    void paintSelection(QPainter& painter, const QRectF& exposed) const;
    // The top of the line slot that holds `position`, and its line, in viewport coordinates.
    QRectF lineSlot(int position) const;

    std::function<void(bool)> m_onFocusChange;
    RGBA m_caretColor;
    QTimer m_blink;
    bool m_caretLit = true;
    QRectF m_lastCaret;
    mutable int m_topBlock = 0;
    bool m_caretScrolls = false; // the caret moved this turn: a scroll now follows it
};
