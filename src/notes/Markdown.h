#pragma once

#include <notes/IcuRegex.h>
#include <notes/MDStyle.h>
#include <notes/StyledText.h>
#include <notes/TextRange.h>

#include <core/RGBA.h>

#include <QFont>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>

// The small Markdown of the notes, and how it is drawn. A note is stored exactly as typed,
// markers included; this only decorates it, live in the note editor and as a read-only
// preview in the history.
//
// The format: lines are cut at "\n" alone (a carriage return stays part of its line). A line
// that starts with one to six "#" and a space is a heading, drawn bold at body size. A line
// that starts with exactly "- [x] " is a checked line (the store appends one when a priority
// is checked off). Optional white space, then "-" or a number and ".", then one space, make a
// list item. Inside a line, "**bold**", "~~strike~~", "`code`" and "*italic*" spans nest, also
// inside code, and never cross a line end. Nothing else is markup.
//
// Every function depends only on its arguments, so a fuzzer can drive the parser with any
// text. Ranges are QString indices (UTF-16 code units) of the whole text.
class Markdown {
public:
    Markdown() = delete;

    // A styled stretch. The segments of one line come in order, never overlap, are never
    // empty and never have an empty style; text under no segment is plain.
    struct Segment {
        TextRange range;
        MDStyle style;
        bool operator==(const Segment&) const = default;
    };

    // The lines of `text`, the newlines left out: always one more than it has "\n"s, so ""
    // gives one empty line and "a\n" ends with an empty line at the end.
    static QList<TextRange> lineRanges(QStringView text);
    // The segments of the line at `line` in `text`.
    static QList<Segment> segments(TextRange line, QStringView text);

    // A completed priority as the history finds it in a note: wider than the checked line
    // the editor styles (leading blanks, "-" or "*", any blanks between the parts, "x" of
    // either case). Group 1 is the title without the blanks around it.
    static const IcuRegex& doneLine();
    // The title doneLine finds on one line, or nothing.
    static std::optional<QString> doneTitle(QStringView line);

    // The editor's text: the interface face at 14 points, lines a fixed 22.4 points apart
    // (14 × 1.6 in double arithmetic, a hair above 22.4), tabs every four spaces.
    static QFont editorFont();
    static constexpr double editorLineHeight = 14.0 * 1.6;
    static QTextBlockFormat paragraph();
    static double tabInterval();
    // Unstyled text in the editor: the editor font, white at 0.95, glyphs centred in the
    // line (Qt would otherwise sit them low in a fixed-height line).
    static QTextCharFormat baseAttributes();

    // Width of the outline that makes bold a heavier cut of the same face: 3 % of the size.
    static constexpr double boldStroke = 0.03 * 14.0;
    // The text colour of a segment in the editor: white at 0.95 (0.98 bold, 0.5 for markers)
    // or the code colour, with its alpha scaled by 0.72 for struck text, 0.7 for the title of
    // a checked line, 0.504 for both.
    static RGBA foreground(MDStyle style, const RGBA& codeColor);
    // What a segment of `style` adds over baseAttributes in the editor. Code's background is
    // not a background brush but this property: Qt fills each format range's background on
    // its own, rounded out to whole pixels, so a code span's delimiters and content would
    // overlap in a darker seam. The editor fills the joined ranges itself.
    static constexpr int codeBackground = QTextFormat::UserProperty + 1;
    static QTextCharFormat format(MDStyle style, const RGBA& codeColor);

    // The read-only form of a note for a view whose font is the interface face at 13 points:
    // checked lines become "✓ " in the code colour and the title at 0.736; other lines are
    // styled from their segments with bold as semibold and markers in the caption colour.
    static StyledText display(const QString& text, const RGBA& codeColor);
    // The same text as a screen reader should speak it: the preview's words without the
    // markers that the preview shows dimmed ("**", "# ", "- ", backticks), a checked line
    // as "✓ " and its title.
    static QString spoken(QStringView text);
};
