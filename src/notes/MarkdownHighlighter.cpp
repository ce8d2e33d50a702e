#include "MarkdownHighlighter.h"

#include "DocumentText.h"
#include "Markdown.h"

MarkdownHighlighter::MarkdownHighlighter(const RGBA& codeColor, QTextDocument* document)
    : QSyntaxHighlighter(document), m_codeColor(codeColor) {}

void MarkdownHighlighter::setCodeColor(const RGBA& colour) {
    if (colour == m_codeColor)
        return;
    m_codeColor = colour;
    m_formats.fill(std::nullopt);
    rehighlight();
}

const QTextCharFormat& MarkdownHighlighter::format(int style) {
    auto& slot = m_formats[size_t(style) % m_formats.size()];
    if (!slot)
        slot = Markdown::format(MDStyle(style), m_codeColor);
    return *slot;
}

void MarkdownHighlighter::highlightBlock(const QString& text) {
    // A block is one line of the note: segments never reach past a line, so styling the
    // lines an edit touched gives what styling the whole note would.
    const QString line = DocumentText::toNote(text);
    for (const Markdown::Segment& s : Markdown::segments({0, line.size()}, line))
        setFormat(int(s.range.location), int(s.range.length), format(s.style.rawValue));
}
