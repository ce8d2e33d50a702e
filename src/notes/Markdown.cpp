#include <notes/Markdown.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QFontMetricsF>
#include <QPen>

#include <array>

namespace {

// Block rules, tried in this order; the first that matches a line decides it.
const IcuRegex& heading() {
    static const IcuRegex re(u"^(#{1,6} )(.*)$");
    return re;
}
const IcuRegex& checked() {
    static const IcuRegex re(u"^(- \\[x\\] )(.*)$");
    return re;
}
const IcuRegex& listItem() {
    static const IcuRegex re(u"^(\\s*)((?:-|\\d+\\.) )(.*)$");
    return re;
}

struct Rule {
    IcuRegex regex;
    MDStyle style;
    // The character every match holds; a range without it needs no search.
    char16_t delimiter;
    // Whether the rule looks at the character before a match: only then can cutting the
    // searched range shorter at the front make a new match appear, right at the cut.
    bool looksBehind;
};

// Inline rules in the order that breaks ties between matches that start together.
const std::array<Rule, 4>& inlineRules() {
    static const std::array<Rule, 4> rules{{
        {IcuRegex(u"\\*\\*([^*\\n]+)\\*\\*"), MDStyle::bold, u'*', false},
        {IcuRegex(u"~~([^~\\n]+)~~"), MDStyle::strike, u'~', false},
        {IcuRegex(u"`([^`\\n]+)`"), MDStyle::code, u'`', false},
        {IcuRegex(u"(?<![*\\w])\\*([^*\\n]+)\\*(?!\\*)"), MDStyle::italic, u'*', true},
    }};
    return rules;
}

// What a rule knows about the range left to scan.
struct Lookout {
    // The first match of the last full search, kept while it still lies ahead: searching
    // again from a later start would find it again.
    std::optional<IcuRegex::Match> ahead;
    // A match right at the current start that only exists because the range now starts
    // there (a look-behind with nothing before it).
    std::optional<IcuRegex::Match> atStart;
    const std::optional<IcuRegex::Match>& next() const { return atStart ? atStart : ahead; }
};

// Appends the segments of `range`, which inherits `inherited`. Each search is confined to
// what is left of the range, so a span's delimiter never counts as the character before the
// next span. The rest of the range is walked in a loop, not by recursion, so a pasted line of
// a hundred thousand spans cannot exhaust the stack; nesting into a span's content is at most
// three deep, because each content excludes its own delimiter. Matches found ahead are kept
// until the scan passes them, so a line full of spans costs about one pass per rule instead
// of one per span.
void inlineSegments(TextRange range, QStringView text, MDStyle inherited,
                    QList<Markdown::Segment>& out) {
    const auto& rules = inlineRules();
    const QStringView scanned = text.mid(range.location, range.length);
    std::array<Lookout, 4> lookouts;
    std::array<bool, 4> possible;
    for (size_t i = 0; i < rules.size(); ++i)
        possible[i] = scanned.contains(QChar(rules[i].delimiter));
    qsizetype start = range.location;
    const qsizetype end = range.end();
    bool first = true;
    while (end - start > 0) {
        const TextRange rest{start, end - start};
        for (size_t i = 0; i < rules.size(); ++i) {
            if (!possible[i])
                continue;
            Lookout& look = lookouts[i];
            if (first || (look.ahead && look.ahead->range().location < start))
                look.ahead = rules[i].regex.firstMatch(text, rest);
            look.atStart.reset();
            if (rules[i].looksBehind && (!look.ahead || look.ahead->range().location > start))
                look.atStart = rules[i].regex.matchAt(text, rest);
        }
        first = false;

        // The earliest match; on equal starts the earlier rule keeps it.
        int kept = -1;
        for (int i = 0; i < int(rules.size()); ++i) {
            const auto& match = lookouts[i].next();
            if (match &&
                (kept < 0 || match->range().location < lookouts[kept].next()->range().location))
                kept = i;
        }
        if (kept < 0) {
            if (!inherited.isEmpty())
                out.append({rest, inherited});
            return;
        }
        const IcuRegex::Match match = *lookouts[kept].next();
        const TextRange whole = match.range();
        const TextRange content = match.group(1);
        const qsizetype delimiter = (whole.length - content.length) / 2;
        const MDStyle style = inherited | rules[kept].style;
        if (!inherited.isEmpty() && whole.location > start)
            out.append({{start, whole.location - start}, inherited});
        out.append({{whole.location, delimiter}, style | MDStyle::syntax});
        inlineSegments(content, text, style, out);
        out.append({{content.end(), delimiter}, style | MDStyle::syntax});
        start = whole.end();
    }
}

// Whether a line could be a list item: the list rule starts with white space, "-" or a
// digit, and these ASCII characters are none of them (anything else is left to the rule).
bool mayBeListItem(QStringView line) {
    if (line.isEmpty())
        return false;
    const char16_t c = line.front().unicode();
    if (c >= 0x80 || c == u'-' || (c >= u'0' && c <= u'9'))
        return true;
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// How far Qt's fixed line height puts the baseline below the line's top: four fifths of the
// height, less the font's leading.
double qtBaseline(const QFontMetricsF& metrics) {
    return Markdown::editorLineHeight * 0.8 - std::max(metrics.leading(), 0.0);
}

} // namespace

QList<TextRange> Markdown::lineRanges(QStringView text) {
    QList<TextRange> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype newline = text.indexOf(u'\n', start);
        if (newline < 0) {
            lines.append({start, text.size() - start});
            return lines;
        }
        lines.append({start, newline - start});
        start = newline + 1;
    }
}

QList<Markdown::Segment> Markdown::segments(TextRange line, QStringView text) {
    QList<Segment> out;
    // Cheap tests of the first characters spare the block rules' searches on most lines.
    const QStringView content = text.mid(line.location, line.length);
    std::optional<IcuRegex::Match> m;
    if (content.startsWith(u'#') && (m = heading().firstMatch(text, line))) {
        out.append({m->group(1), MDStyle::syntax});
        inlineSegments(m->group(2), text, MDStyle::bold, out);
    } else if (content.startsWith(u"- [x] ") && (m = checked().firstMatch(text, line))) {
        out.append({m->group(1), MDStyle::syntax});
        inlineSegments(m->group(2), text, MDStyle::done, out);
    } else if (mayBeListItem(content) && (m = listItem().firstMatch(text, line))) {
        out.append({m->group(2), MDStyle::syntax});
        inlineSegments(m->group(3), text, {}, out);
    } else {
        inlineSegments(line, text, {}, out);
    }
    out.removeIf([](const Segment& s) { return s.range.length <= 0; });
    return out;
}

const IcuRegex& Markdown::doneLine() {
    static const IcuRegex re(u"^\\s*[-*]\\s+\\[x\\]\\s+(.+?)\\s*$", IcuRegex::CaseInsensitive);
    return re;
}

std::optional<QString> Markdown::doneTitle(QStringView line) {
    const auto match = doneLine().firstMatch(line);
    if (!match)
        return std::nullopt;
    const TextRange title = match->group(1);
    return line.mid(title.location, title.length).toString();
}

QFont Markdown::editorFont() {
    static const QFont font = Theme::ui(14);
    return font;
}

QTextBlockFormat Markdown::paragraph() {
    QTextBlockFormat format;
    format.setLineHeight(editorLineHeight, QTextBlockFormat::FixedHeight);
    return format;
}

double Markdown::tabInterval() {
    return 4 * QFontMetricsF(editorFont()).horizontalAdvance(u' ');
}

QTextCharFormat Markdown::baseAttributes() {
    const QFont font = editorFont();
    const QFontMetricsF metrics(font);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(toQColor(Theme::ink));
    // Centre the glyphs' box in the line: Qt leaves the glyphs low, and moves them by a
    // share of the font's height.
    const double natural = metrics.ascent() + metrics.descent() + metrics.leading();
    const double centred = (editorLineHeight - natural) / 2 + metrics.ascent();
    const double height = metrics.ascent() + metrics.descent();
    if (height > 0)
        format.setBaselineOffset((qtBaseline(metrics) - centred) / height * 100);
    return format;
}

RGBA Markdown::foreground(MDStyle style, const RGBA& codeColor) {
    RGBA colour = Theme::ink;
    if (style.contains(MDStyle::bold))
        colour = Theme::noteBold;
    if (style.contains(MDStyle::code))
        colour = codeColor;
    double factor = 1.0;
    if (style.contains(MDStyle::strike))
        factor = style.contains(MDStyle::done) ? 0.504 : 0.72;
    else if (style.contains(MDStyle::done))
        factor = 0.7;
    if (style.contains(MDStyle::syntax))
        colour = Theme::noteSyntax;
    return colour.opacity(factor);
}

QTextCharFormat Markdown::format(MDStyle style, const RGBA& codeColor) {
    const QColor colour = toQColor(foreground(style, codeColor));
    QTextCharFormat format;
    format.setForeground(colour);
    // Markers of a bold span stay thin.
    if (style.contains(MDStyle::bold) && !style.contains(MDStyle::syntax))
        format.setTextOutline(QPen(colour, boldStroke));
    if (style.contains(MDStyle::italic))
        format.setFontItalic(true);
    if (style.contains(MDStyle::code))
        format.setProperty(codeBackground, toQColor(Theme::noteCodeFill));
    if (style.contains(MDStyle::strike))
        format.setFontStrikeOut(true);
    return format;
}

namespace {

QTextCharFormat displayFormat(MDStyle style, const RGBA& codeColor) {
    QTextCharFormat format;
    RGBA colour = Theme::inkRow;
    if (style.contains(MDStyle::bold)) {
        colour = Theme::noteBold;
        format.setFont(Theme::ui(13, QFont::DemiBold));
    }
    if (style.contains(MDStyle::italic)) {
        // Replaces the semibold face; the bold colour stays.
        format.setFont(Theme::ui(13));
        format.setFontItalic(true);
    }
    if (style.contains(MDStyle::code)) {
        format.setBackground(toQColor(Theme::noteCodeFill));
        colour = codeColor;
    }
    double factor = 1.0;
    if (style.contains(MDStyle::strike)) {
        format.setFontStrikeOut(true);
        factor = style.contains(MDStyle::done) ? 0.504 : 0.72;
    } else if (style.contains(MDStyle::done)) {
        factor = 0.7;
    }
    if (style.contains(MDStyle::syntax))
        colour = Theme::ink3;
    format.setForeground(toQColor(colour.opacity(factor)));
    return format;
}

QTextLayout::FormatRange formatRange(qsizetype start, qsizetype length,
                                     const QTextCharFormat& format) {
    QTextLayout::FormatRange range;
    range.start = int(start);
    range.length = int(length);
    range.format = format;
    return range;
}

QTextCharFormat coloured(const RGBA& colour) {
    QTextCharFormat format;
    format.setForeground(toQColor(colour));
    return format;
}

} // namespace

QString Markdown::spoken(QStringView text) {
    static const QString checkedPrefix = QStringLiteral("- [x] ");
    QString out;
    out.reserve(text.size());
    const QList<TextRange> lines = lineRanges(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TextRange line = lines[i];
        const QStringView content = text.mid(line.location, line.length);
        if (content.startsWith(checkedPrefix)) {
            out += u"\u2713 ";
            out += content.mid(checkedPrefix.size());
        } else {
            qsizetype at = line.location;
            for (const Segment& s : segments(line, text)) {
                if (!s.style.contains(MDStyle::syntax))
                    continue;
                out += text.mid(at, s.range.location - at);
                at = s.range.location + s.range.length;
            }
            out += text.mid(at, line.location + line.length - at);
        }
        if (i + 1 < lines.size())
            out += u'\n';
    }
    return out;
}

StyledText Markdown::display(const QString& text, const RGBA& codeColor) {
    static const QString checkedPrefix = QStringLiteral("- [x] ");
    static const QString checkMark = QStringLiteral("\u2713 ");
    StyledText out;
    out.text.reserve(text.size());
    const QList<TextRange> lines = lineRanges(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TextRange line = lines[i];
        const QStringView content = QStringView(text).mid(line.location, line.length);
        const qsizetype at = out.text.size();
        if (content.startsWith(checkedPrefix)) {
            // The title keeps its markers as typed.
            const QStringView title = content.mid(checkedPrefix.size());
            out.text += checkMark;
            out.text += title;
            out.formats.append(formatRange(at, checkMark.size(), coloured(codeColor)));
            if (!title.isEmpty())
                out.formats.append(formatRange(at + checkMark.size(), title.size(),
                                               coloured(Theme::noteDoneTitle)));
        } else {
            out.text += content;
            if (!content.isEmpty())
                out.formats.append(formatRange(at, content.size(), coloured(Theme::inkRow)));
            for (const Segment& s : segments(line, text))
                out.formats.append(formatRange(at + s.range.location - line.location,
                                               s.range.length, displayFormat(s.style, codeColor)));
        }
        if (i + 1 < lines.size())
            out.text += u'\n';
    }
    return out;
}
