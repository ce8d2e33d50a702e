/*
 * Checks the path from note text to styled runs and on to what is drawn or read aloud.
 * Markdown::lineRanges cuts the text, and Markdown::segments turns each line into runs of
 * location, length and style, with positions counted in the whole text. The same inline scan is
 * also written here as a plain recursion and compared with the real one on random lines. Further
 * tests cover how a style becomes a colour and a character format, and the two outputs made from
 * whole texts, spoken and display.
 */
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <notes/Markdown.h>

#include <QRandomGenerator>
#include <QTest>

namespace {

// Segments as "(location,length,style)" runs, which read well in a failure message.
QString describe(const QList<Markdown::Segment>& segments) {
    // The style number is a sum of bits: 1 marker, 2 bold, 4 strike, 8 code, 16 italic, 32 done.
    // So 19 is the marker of an italic span in bold text (16 + 2 + 1), and 41 a backtick on a done
    // line (32 + 8 + 1).
    QString out;
    for (const auto& s : segments)
        out += QStringLiteral("(%1,%2,%3)")
                   .arg(s.range.location)
                   .arg(s.range.length)
                   .arg(s.style.rawValue);
    return out;
}

// Runs line by line over the text, as segments takes a single line's range together with the full
// text.
QList<Markdown::Segment> allSegments(const QString& text) {
    QList<Markdown::Segment> out;
    for (const TextRange line : Markdown::lineRanges(text))
        out += Markdown::segments(line, text);
    return out;
}

// The inline scan as a plain recursion over the rest of the range, with a fresh search for
// every range: the engine's loop, which keeps matches it has already found, must agree.
void referenceInline(TextRange r, const QString& text, MDStyle s, QList<Markdown::Segment>& out) {
    // The content of a span may hold neither its own marker character nor a line break. The italic
    // rule also refuses an asterisk that follows a word character or another asterisk, which keeps
    // "2*3*4" and the inside of "**" plain.
    static const IcuRegex bold(u"\\*\\*([^*\\n]+)\\*\\*");
    static const IcuRegex strike(u"~~([^~\\n]+)~~");
    static const IcuRegex code(u"`([^`\\n]+)`");
    static const IcuRegex italic(u"(?<![*\\w])\\*([^*\\n]+)\\*(?!\\*)");
    const std::pair<const IcuRegex*, MDStyle> rules[] = {{&bold, MDStyle::bold},
                                                         {&strike, MDStyle::strike},
                                                         {&code, MDStyle::code},
                                                         {&italic, MDStyle::italic}};
    // Ends the recursion when a span reaches the end of its range and leaves no rest.
    if (r.length <= 0)
        return;
    // Picks the rule whose first match starts furthest left. Two rules cannot start at the same
    // place: the markers differ, and bold needs a second asterisk where italic needs another
    // character. The order of the table therefore decides nothing.
    std::optional<IcuRegex::Match> kept;
    MDStyle keptStyle;
    for (const auto& [regex, style] : rules) {
        // The search sees only r: characters before it are hidden from the look-behind.
        const auto m = regex->firstMatch(text, r);
        if (m && (!kept || m->range().location < kept->range().location)) {
            kept = m;
            keptStyle = style;
        }
    }
    // With no span left, the range is one run of the style around it. Text without a style gets no
    // run at all, which is why plain lines give an empty list.
    if (!kept) {
        if (!s.isEmpty())
            out.append({r, s});
        return;
    }
    const TextRange whole = kept->range(), content = kept->group(1);
    // Both markers of a span are equally long, so half the difference is one marker: for
    // "**bold**" (8 - 4) / 2 = 2.
    const qsizetype d = (whole.length - content.length) / 2;
    const MDStyle t = s | keptStyle;
    // From here on the runs are added from left to right: text before the span, opening marker,
    // content, closing marker, rest. The comparison as text relies on this order.
    if (!s.isEmpty() && whole.location > r.location)
        out.append({{r.location, whole.location - r.location}, s});
    out.append({{whole.location, d}, t | MDStyle::syntax});
    // The content is searched with the span's style added, so styles pile up when nested.
    referenceInline(content, text, t, out);
    out.append({{content.end(), d}, t | MDStyle::syntax});
    // The rest goes back to the outer style s, not t. This call nests once more for each span on
    // the line, which short test lines can afford.
    referenceInline({whole.end(), r.end() - whole.end()}, text, s, out);
}

// Takes UTF-16 literals, so that rows can spell characters outside ASCII by their code. It reads
// up to the first zero unit.
QString str(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

class MarkdownTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void segments_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Headings: the text is bold at body size; only one to six "#" and a space count.
        QTest::newRow("heading") << "# Title"
                                 << "(0,2,1)(2,5,2)";
        QTest::newRow("seven hashes") << "####### x"
                                      << "";
        QTest::newRow("no space") << "#Title"
                                  << "";
        // The italic span inherits the heading's bold: 16 + 2 = 18 for "b", and 19 for its
        // asterisks.
        QTest::newRow("heading with italic") << "## A *b*"
                                             << "(0,3,1)(3,2,2)(5,1,19)(6,1,18)(7,1,19)";
        // A carriage return ends neither the heading's "." nor its "$", and stays plain.
        QTest::newRow("heading CR") << "# T\r"
                                    << "(0,2,1)(2,1,2)";
        // "." stops at U+2028 and "$" does not match before it: no heading.
        QTest::newRow("heading LS") << str(u"# a\u2028b") << "";
        // Checked lines: the marker is dimmed, the title done; only "- [x] " exactly.
        QTest::newRow("checked") << "- [x] Ship it"
                                 << "(0,6,1)(6,7,32)";
        // A capital X makes this an ordinary list line: the dash and its space are dimmed and the
        // title stays plain. doneTitle accepts the same line as completed.
        QTest::newRow("checked capital") << "- [X] Ship it"
                                         << "(0,2,1)";
        QTest::newRow("unchecked") << "- [ ] later"
                                   << "(0,2,1)";
        // The indent stays outside the marker, so the run starts at 2.
        QTest::newRow("checked indented") << "  - [x] a"
                                          << "(2,2,1)";
        QTest::newRow("checked with code") << "- [x] see `x`"
                                           << "(0,6,1)(6,4,32)(10,1,41)(11,1,40)(12,1,41)";
        // List items: white space before (Unicode, NBSP too), "-" or digits of any script.
        QTest::newRow("numbered") << "  12. step"
                                  << "(2,4,1)";
        QTest::newRow("no space after dash") << "-item"
                                             << "";
        QTest::newRow("asterisk bullet") << "* item"
                                         << "";
        QTest::newRow("NBSP indent") << str(u"\u00A0- x") << "(1,2,1)";
        QTest::newRow("Arabic-Indic digits") << str(u"\u0663. x") << "(0,3,1)";
        QTest::newRow("list with bold") << "- **a**"
                                        << "(0,2,1)(2,2,3)(4,1,2)(5,2,3)";
        // Inline spans.
        QTest::newRow("bold") << "**bold**"
                              << "(0,2,3)(2,4,2)(6,2,3)";
        // Bold fails because its content may not hold an asterisk. Italic finds no start either:
        // each asterisk follows another one or a letter.
        QTest::newRow("asterisk inside bold") << "**a*b**"
                                              << "";
        // Code starts at 0 and bold at 3, so code is the outer span and bold is found inside it.
        // Its content has 8 + 2 = 10, and the text after it falls back to 8.
        QTest::newRow("code holds bold") << "`a **b** c`"
                                         << "(0,1,9)(1,2,8)(3,2,11)(5,1,10)(6,2,11)(8,2,8)(10,1,9)";
        QTest::newRow("strike starts first") << "~~**x**~~"
                                             << "(0,2,5)(2,2,7)(4,1,6)(5,2,7)(7,2,5)";
        QTest::newRow("underscores") << "snake_case_name"
                                     << "";
        QTest::newRow("word before asterisk") << "2*3*4"
                                              << "";
        QTest::newRow("italic") << "a *b* c"
                                << "(2,1,17)(3,1,16)(4,1,17)";
        // The rest after a span is searched on its own: its first "*" has nothing before it.
        QTest::newRow("bold then italic") << "**y***w*"
                                          << "(0,2,3)(2,1,2)(3,2,3)(5,1,17)(6,1,16)(7,1,17)";
        // The "x " in front has no style and so no run.
        QTest::newRow("strike") << "x ~~y~~"
                                << "(2,2,5)(4,1,4)(5,2,5)";
        QTest::newRow("unclosed") << "**a `b ~~c"
                                  << "";
        // ICU's \w: a combining mark is a word character, a superscript digit is not.
        QTest::newRow("combining mark") << str(u"e\u0301*x*") << "";
        QTest::newRow("superscript") << str(u"\u00B2*x*") << "(1,1,17)(2,1,16)(3,1,17)";
        // Ranges count UTF-16 units, and stray surrogates are characters like any other.
        QTest::newRow("astral") << str(u"\U0001F600 **a**") << "(3,2,3)(5,1,2)(6,2,3)";
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "**a**"
                                        << "(1,2,3)(3,1,2)(4,2,3)";
        QTest::newRow("surrogate content") << "**" + QString(QChar(0xDC00)) + "**"
                                           << "(0,2,3)(2,1,2)(3,2,3)";
        // Lines are cut at "\n" only; positions are of the whole text.
        QTest::newRow("empty") << ""
                               << "";
        // The heading starts at 2, after "a" and the line break, not at 0 of its own line.
        QTest::newRow("second line") << "a\n# b"
                                     << "(2,2,1)(4,1,2)";
        QTest::newRow("span across lines") << "**a\nb**"
                                           << "";
    }
    void segments() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Comparing as text checks the order of the runs as well as their values.
        QCOMPARE(describe(allSegments(text)), expected);
    }

    // The kept matches of the loop give what a fresh search of every rest would.
    void loopAgreesWithRecursion() {
        // Marker characters, "a" and the space stand twice to be drawn more often, so that spans,
        // nested spans and broken markers turn up in short lines.
        const QString alphabet = QStringLiteral("**~~``aa  x#-1.\u00B2");
        // The fixed seed gives the same lines on each run, so a failure can be repeated.
        QRandomGenerator random(1313);
        for (int round = 0; round < 4000; ++round) {
            QString line;
            // The upper bound is exclusive: lines have 1 to 27 characters.
            const int length = random.bounded(1, 28);
            for (int i = 0; i < length; ++i)
                line += alphabet.at(random.bounded(alphabet.size()));
            QList<Markdown::Segment> expected;
            referenceInline({0, line.size()}, line, {}, expected);
            // An inline-only line: "." takes no block rule and, like the start of a range,
            // is neither "*" nor a word character for the look-behind.
            const QString text = QStringLiteral(".") + line;
            QList<Markdown::Segment> actual;
            // Takes the added "." back out of the positions. It is plain and has no run of its
            // own, so no location falls below 0.
            for (const auto& s : Markdown::segments({0, text.size()}, text))
                actual.append({{s.range.location - 1, s.range.length}, s.style});
            QVERIFY2(describe(actual) == describe(expected),
                     qPrintable(QStringLiteral("%1: %2 != %3")
                                    .arg(line, describe(actual), describe(expected))));
        }
    }

    // A pasted line of a hundred thousand spans neither exhausts the stack nor stalls.
    void longLineOfSpans() {
        // Each repeat holds two spans of three characters, and each character is a run of its own:
        // 50,000 times 6 gives 300,000. The last is the closing asterisk of an italic span, 16 + 1
        // = 17. A recursion like referenceInline would go one level deeper for each of the 100,000
        // spans.
        const QString text = QStringLiteral("`a`*b*").repeated(50'000);
        const auto segments = Markdown::segments({0, text.size()}, text);
        QCOMPARE(segments.size(), 300'000);
        QCOMPARE(segments.last(), (Markdown::Segment{{text.size() - 1, 1}, MDStyle(17)}));
    }

    void lineRanges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qsizetype>>("bounds"); // location, length, location, length...
        // A text has one line more than it has line breaks, so an empty text still has one empty
        // line.
        QTest::newRow("empty") << "" << QList<qsizetype>{0, 0};
        // The break belongs to no line: the first line ends at 1 and the empty last line starts at
        // 2.
        QTest::newRow("trailing newline") << "a\n" << QList<qsizetype>{0, 1, 2, 0};
        QTest::newRow("two lines") << "ab\ncd" << QList<qsizetype>{0, 2, 3, 2};
        QTest::newRow("blank lines") << "\n\n" << QList<qsizetype>{0, 0, 1, 0, 2, 0};
        QTest::newRow("CR stays") << "a\r\nb" << QList<qsizetype>{0, 2, 3, 1};
    }
    void lineRanges() {
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, bounds);
        QList<qsizetype> actual;
        for (const TextRange r : Markdown::lineRanges(text))
            actual << r.location << r.length;
        QCOMPARE(actual, bounds);
    }

    // This test is looser than the styling in segments: it takes either case of X, an indent, an
    // asterisk bullet and extra blanks.
    void doneTitle_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("title"); // null when the line is no completed priority
        QTest::newRow("checked") << "- [x] Ship it"
                                 << "Ship it";
        QTest::newRow("capital X") << "- [X] Ship it"
                                   << "Ship it";
        QTest::newRow("loose") << "  * [x]   Ship it  "
                               << "Ship it";
        QTest::newRow("indented") << "  - [x] a"
                                  << "a";
        QTest::newRow("CR") << "- [x] a\r"
                            << "a";
        QTest::newRow("markup kept") << "- [x] see `x`"
                                     << "see `x`";
        QTest::newRow("unchecked") << "- [ ] a" << QString();
        QTest::newRow("no title") << "- [x]" << QString();
        QTest::newRow("no blank after bullet") << "-[x] a" << QString();
        QTest::newRow("plus bullet") << "+ [x] a" << QString();
    }
    void doneTitle() {
        QFETCH(QString, line);
        QFETCH(QString, title);
        const auto found = Markdown::doneTitle(line);
        // A null title in the table stands for no result. This check returns on a mismatch, so a
        // row without a title gets no further.
        QCOMPARE(found.has_value(), !title.isNull());
        if (found)
            QCOMPARE(*found, title);
    }

    void editorConstants() {
        // Compared with == because QCOMPARE allows doubles a small relative difference, while this
        // height has to match to the last bit.
        QVERIFY(Markdown::editorLineHeight == 22.400000000000002);
        QCOMPARE(Markdown::editorFont().family(), Theme::ui(14).family());
        QCOMPARE(Markdown::paragraph().lineHeightType(), int(QTextBlockFormat::FixedHeight));
        QCOMPARE(Markdown::paragraph().lineHeight(), Markdown::editorLineHeight);
        QCOMPARE(Markdown::baseAttributes().foreground().color(), toQColor(RGBA::white(0.95)));
        // The glyphs move up, by less than the line's spare height.
        const double offset = Markdown::baseAttributes().baselineOffset();
        // Qt reads this offset as a percentage of the font's height, positive for up, so the 30 is
        // not in pixels.
        QVERIFY2(offset > 0 && offset < 30, qPrintable(QString::number(offset)));
        QVERIFY(std::abs(Markdown::tabInterval() -
                         4 * QFontMetricsF(Markdown::editorFont()).horizontalAdvance(u' ')) < 1e-9);
    }

    // Text alphas by style: plain, bold and markers, each struck, done or both.
    void alphas_data() {
        // The values are products: a base of 0.95, 0.98 for bold or 0.5 for markers, times 0.72
        // when struck and 0.7 when done. Bold strike done is 0.98 * 0.72 * 0.7 = 0.49392. Italic
        // changes nothing, and a marker keeps 0.5 even in bold or code.
        QTest::addColumn<int>("style");
        QTest::addColumn<double>("alpha");
        QTest::newRow("plain") << 0 << 0.95;
        QTest::newRow("italic") << 16 << 0.95;
        QTest::newRow("strike") << 4 << 0.684;
        QTest::newRow("done") << 32 << 0.665;
        QTest::newRow("strike done") << 36 << 0.4788;
        QTest::newRow("bold") << 2 << 0.98;
        QTest::newRow("bold strike") << 6 << 0.7056;
        QTest::newRow("bold done") << 34 << 0.686;
        QTest::newRow("bold strike done") << 38 << 0.49392;
        QTest::newRow("marker") << 1 << 0.5;
        QTest::newRow("bold marker") << 3 << 0.5;
        QTest::newRow("marker strike") << 5 << 0.36;
        QTest::newRow("marker done") << 33 << 0.35;
        QTest::newRow("marker strike done") << 37 << 0.252;
        // Code starts from the alpha of the colour passed in, 0.8 in this test, instead of the
        // white base.
        QTest::newRow("code done") << 40 << 0.7 * 0.8;
        QTest::newRow("code marker") << 9 << 0.5;
    }
    void alphas() {
        QFETCH(int, style);
        QFETCH(double, alpha);
        const RGBA code(0.35, 0.8, 0.65, 0.8);
        const RGBA colour = Markdown::foreground(MDStyle(style), code);
        // A tolerance is needed because the product may round differently from the written
        // decimal.
        QVERIFY2(std::abs(colour.a - alpha) < 1e-12, qPrintable(QString::number(colour.a)));
        // Only the content of a code span takes the code colour; its backticks are white like
        // other markers.
        const bool isCode =
            MDStyle(style).contains(MDStyle::code) && !MDStyle(style).contains(MDStyle::syntax);
        QCOMPARE(colour.r, isCode ? code.r : 1.0);
    }

    void formats() {
        const RGBA code = RGBA::fromRgb(0x59CCA6);
        const QTextCharFormat bold = Markdown::format(MDStyle::bold, code);
        // Bold is drawn as an outline in the text's own colour. If the colours differed, the
        // letters would show an edge.
        QCOMPARE(bold.textOutline().widthF(), 0.42);
        QCOMPARE(bold.textOutline().color(), bold.foreground().color());
        QVERIFY(!bold.fontItalic() && !bold.fontStrikeOut());
        // Markers of a bold span keep the regular weight.
        QCOMPARE(Markdown::format(MDStyle::bold | MDStyle::syntax, code).textOutline().style(),
                 Qt::NoPen);
        QVERIFY(Markdown::format(MDStyle::italic, code).fontItalic());
        const QTextCharFormat struck = Markdown::format(MDStyle::strike | MDStyle::done, code);
        QVERIFY(struck.fontStrikeOut());
        const QTextCharFormat inCode = Markdown::format(MDStyle::code, code);
        // The code background sits in a property of its own, so Qt does not paint it as the usual
        // background brush. display does use that brush for the same colour.
        QCOMPARE(inCode.colorProperty(Markdown::codeBackground), toQColor(RGBA::white(0.07)));
        QVERIFY(!inCode.hasProperty(QTextFormat::BackgroundBrush));
        QCOMPARE(inCode.foreground().color(), toQColor(code));
        // A done line is dimmed, never struck.
        QVERIFY(!Markdown::format(MDStyle::done, code).fontStrikeOut());
        // Nothing a segment adds touches the font's size or family.
        QVERIFY(!bold.hasProperty(QTextFormat::FontPointSize));
        QVERIFY(!bold.hasProperty(QTextFormat::FontFamilies));
    }

    // What a screen reader says of a note: its words, without the markers.
    void spoken_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("plain") << "plain words"
                               << "plain words";
        QTest::newRow("bold") << "**Bold** start"
                              << "Bold start";
        QTest::newRow("heading") << "## Plan"
                                 << "Plan";
        QTest::newRow("nested spans") << "~~`d`~~ and *it*"
                                      << "d and it";
        // The box of a checked line becomes a check mark, but the markers in its title stay,
        // unlike those on other lines. The final line break is kept as well.
        QTest::newRow("list and checked lines") << "- item\n- [x] Ship **it**\n"
                                                << "item\n\u2713 Ship **it**\n";
        QTest::newRow("not markup") << "a ** b * c"
                                    << "a ** b * c";
        // Only the dash and its space are removed; the box is then plain text.
        QTest::newRow("upper-case X is a list line") << "- [X] a"
                                                     << "[X] a";
    }
    void spoken() {
        QFETCH(QString, text);
        QTEST(Markdown::spoken(text), "spoken");
    }

    void displayCheckedLine() {
        const RGBA code = RGBA::fromRgb(0x59CCA6);
        const StyledText shown = Markdown::display(QStringLiteral("- [x] Ship *it*\nnext"), code);
        QCOMPARE(shown.text, QStringLiteral("\u2713 Ship *it*\nnext"));
        // Stops here if the count differs, before the list is read by index.
        QCOMPARE(shown.formats.size(), 3);
        QCOMPARE(shown.formats[0].start, 0);
        QCOMPARE(shown.formats[0].length, 2);
        QCOMPARE(shown.formats[0].format.foreground().color(), toQColor(code));
        // The title keeps its markers unstyled.
        QCOMPARE(shown.formats[1].start, 2);
        QCOMPARE(shown.formats[1].length, 9);
        QCOMPARE(shown.formats[1].format.foreground().color(), toQColor(RGBA::white(0.736)));
        QCOMPARE(shown.formats[2].start, 12);
        QCOMPARE(shown.formats[2].format.foreground().color(), toQColor(Theme::inkRow));
    }

    void displayStyledLine() {
        const RGBA code = RGBA::fromRgb(0x59CCA6);
        // Upper-case X: an ordinary list line.
        const StyledText shown =
            Markdown::display(QStringLiteral("- [X] a\n**b** *c* ~~`d`~~"), code);
        // Outside checked lines nothing is removed: the markers stay in the text and are only
        // coloured.
        QCOMPARE(shown.text, QStringLiteral("- [X] a\n**b** *c* ~~`d`~~"));
        // Segment formats follow the line's base colour; the last range at a start is its own.
        auto at = [&](int start) {
            for (auto r = shown.formats.crbegin(); r != shown.formats.crend(); ++r)
                if (r->start == start)
                    return *r;
            return QTextLayout::FormatRange{};
        };
        QCOMPARE(at(0).format.foreground().color(), toQColor(Theme::ink3)); // "- "
        // Here bold is a real font weight, where format draws an outline.
        QCOMPARE(at(10).format.fontWeight(), int(QFont::DemiBold));         // b
        QCOMPARE(at(10).format.foreground().color(), toQColor(RGBA::white(0.98)));
        QVERIFY(at(15).format.fontItalic()); // c
        QCOMPARE(at(15).format.fontWeight(), int(QFont::Normal));
        // "d" is code inside a strike: it keeps the code colour, with its alpha scaled by the 0.72
        // for struck text.
        QCOMPARE(at(21).format.foreground().color(), toQColor(code.opacity(0.72))); // d
        QVERIFY(at(21).format.fontStrikeOut());
        QCOMPARE(at(21).format.background().color(), toQColor(RGBA::white(0.07)));
        QCOMPARE(at(18).format.foreground().color(), toQColor(Theme::ink3.opacity(0.72))); // ~~
    }
};

// Fonts and their metrics need a GUI application, so this test cannot use the guiless main.
QTEST_MAIN(MarkdownTest)
#include "tst_markdown.moc"
