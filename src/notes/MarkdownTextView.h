#pragma once

#include <core/RGBA.h>

#include <QString>
#include <QWidget>

#include <optional>

class MarkdownHighlighter;
class NoteTextView;

// The live-styled note editor surface: a NoteTextView that restyles the lines each edit
// touches.
//
// The view holds the live text. Each user edit (typing, deleting, pasting, undo, redo) emits
// textEdited with the whole text, once. setText replaces the text only when it differs from
// what the view last showed or wrote, so a text that the owner stored and hands back never
// moves the caret or wipes the undo history (and is seen to be the same without reading it,
// as it shares the view's own), and replacing it never reads as an edit.
//
// Focus goes the other way: focusedChanged reports gaining and losing keyboard focus on the
// next turn of the event loop, never from inside Qt's focus change. A focus request is a
// counter: each new value focuses the view with the caret at the end, once; the value the view
// was built with never does.
class MarkdownTextView : public QWidget {
    Q_OBJECT
public:
    struct Fields {
        QString text;
        qint64 focusRequest = 0;
        RGBA accent;
        RGBA codeColor;
    };

    explicit MarkdownTextView(const Fields& fields, QWidget* parent = nullptr);

    // Replaces the text when it differs from what the view shows: the caret stays where it
    // was, or at the new end if that is earlier; a selection collapses.
    void setText(const QString& text);
    void setFocusRequest(qint64 request);
    // The caret's colour.
    void setAccent(const RGBA& accent);
    // The colour of inline code; a change restyles the text without touching it.
    void setCodeColor(const RGBA& colour);

    QString text() const { return m_shown; }
    bool isFocused() const { return m_focused; }
    NoteTextView* textView() const { return m_view; }

Q_SIGNALS:
    void textEdited(const QString& text);
    void focusedChanged(bool focused);

private:
    void edited();

    NoteTextView* m_view;
    MarkdownHighlighter* m_highlighter;
    // What the view shows: the text last set or last written. Compared instead of the
    // document, which cannot be read back cheaply.
    QString m_shown;
    qint64 m_lastFocusRequest;
    bool m_replacing = false;
    bool m_focused = false;
};
