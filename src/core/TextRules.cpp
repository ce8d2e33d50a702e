/*
 * Trims blanks by index and finds reader-visible characters through Qt's grapheme boundaries;
 * nothing is kept between calls.
 */
#include <core/TextRules.h>

#include <QTextBoundaryFinder>

QString trimBlanks(const QString& text) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    // Stops at start, so a text of blanks alone comes out empty.
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Gives -1 past the last boundary: "ab" yields 1, 2, -1 and counts 2.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString firstGrapheme(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : QString();
}
