/*
 * Styles each line of a document as Markdown by setting format ranges on its block's layout,
 * leaving the text untouched. An edit restyles the blocks it reached, on the document's
 * contentsChange signal; construction and a new code colour go over every block and then request a
 * fresh layout. Both paths share restyle, whose formats come from a cache valid for one code
 * colour.
 */
#include <notes/MarkdownHighlighter.h>

#include <notes/DocumentText.h>
#include <notes/Markdown.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

MarkdownHighlighter::MarkdownHighlighter(const RGBA& codeColor, QTextDocument* document)
    : QObject(document), m_document(document), m_codeColor(codeColor) {
    // Announced before the document lays the changed lines out again.
    connect(document, &QTextDocument::contentsChange, this, &MarkdownHighlighter::contentsChanged);
    restyleAll();
}

void MarkdownHighlighter::setCodeColor(const RGBA& colour) {
    if (colour == m_codeColor)
        return;
    m_codeColor = colour;
    // Cached formats hold the old code colour; if kept, restyle would find every line unchanged.
    m_formats.fill(std::nullopt);
    restyleAll();
}

const QTextCharFormat& MarkdownHighlighter::format(int style) {
    // The raw style picks the slot: a bold marker is 2 + 1 = 3.
    auto& slot = m_formats[size_t(style) % m_formats.size()];
    if (!slot)
        slot = Markdown::format(MDStyle(style), m_codeColor);
    return *slot;
}

bool MarkdownHighlighter::restyle(const QTextBlock& block) {
    // A block is one line of the note, and segments never reach past a line.
    const QString line = DocumentText::read(block);
    QList<QTextLayout::FormatRange> ranges;
    for (const Markdown::Segment& s : Markdown::segments({0, line.size()}, line)) {
        QTextLayout::FormatRange range;
        range.start = int(s.range.location);
        range.length = int(s.range.length);
        range.format = format(s.style.rawValue);
        ranges.append(range);
    }
    QTextLayout* layout = block.layout();
    if (layout->formats() == ranges)
        return false;
    layout->setFormats(ranges);
    return true;
}

// A pure deletion has `added` 0 and still restyles the block at `from`, where joined lines now
// meet.
void MarkdownHighlighter::contentsChanged(int from, int, int added) {
    QTextBlock last = m_document->findBlock(from + added);
    if (!last.isValid())
        last = m_document->lastBlock();
    for (QTextBlock block = m_document->findBlock(from); block.isValid(); block = block.next()) {
        restyle(block);
        if (block == last)
            break;
    }
}

void MarkdownHighlighter::restyleAll() {
    int first = -1;
    int end = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (!restyle(block))
            continue;
        if (first < 0)
            first = block.position();
        // If blocks at 0 and 10 changed, the second 4 long, 0 to 14 is marked, unchanged lines
        // between included.
        end = block.position() + block.length();
    }
    // Styling took the lines' layout away; the changed stretch is laid out again in one pass.
    if (first >= 0)
        m_document->markContentsDirty(first, end - first);
}
