#pragma once

#include <RGBA.h>

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>
#include <optional>

// Styles a note's document with the Markdown segments, line by line. Qt calls it for the
// lines an edit touched only, and its formats live in the layout, not the document: styling
// adds no undo step and leaves typed text to take the plain format of its neighbours.
class MarkdownHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    MarkdownHighlighter(const RGBA& codeColor, QTextDocument* document);

    RGBA codeColor() const { return m_codeColor; }
    // Restyles the whole document when the colour differs.
    void setCodeColor(const RGBA& colour);

protected:
    void highlightBlock(const QString& text) override;

private:
    const QTextCharFormat& format(int style);

    RGBA m_codeColor;
    // The format of each style, built on first use: a long note has few distinct styles.
    std::array<std::optional<QTextCharFormat>, 64> m_formats;
};
