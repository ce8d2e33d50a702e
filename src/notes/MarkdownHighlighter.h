#pragma once

#include <core/RGBA.h>

#include <QObject>
#include <QTextCharFormat>

#include <array>
#include <optional>

class QTextBlock;
class QTextDocument;

// Styles a note's document with the Markdown segments, line by line, in the layout of each
// block: styling adds no undo step, is no edit, and leaves typed text to take the plain format
// of its neighbours.
//
// An edit restyles only the lines it touched, and does so while the document announces the
// change, before it lays those lines out again, so they are laid out once. (QSyntaxHighlighter
// asks for a second layout pass after styling, and a QTextDocument's layout pass walks every
// line below the change: in a long note that doubles the cost of each keystroke.)
class MarkdownHighlighter : public QObject {
    Q_OBJECT
public:
    // Styles the whole document now.
    MarkdownHighlighter(const RGBA& codeColor, QTextDocument* document);

    RGBA codeColor() const { return m_codeColor; }
    // Restyles every line when the colour differs; the lines whose look changed are laid out
    // again.
    void setCodeColor(const RGBA& colour);

    // Gives one line its styles; returns whether they changed. The line is laid out again
    // when the document next lays it out.
    bool restyle(const QTextBlock& block);

private:
    void restyleAll();
    void contentsChanged(int from, int removed, int added);
    const QTextCharFormat& format(int style);

    QTextDocument* m_document;
    RGBA m_codeColor;
    // The format of each style, built on first use: a long note has few distinct styles.
    std::array<std::optional<QTextCharFormat>, 64> m_formats;
};
