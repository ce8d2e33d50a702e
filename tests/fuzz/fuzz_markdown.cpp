// Styles any text as a note. The input is taken as UTF-16 code units, so lone surrogates and
// every control character reach the parser. Lines must cover the text exactly, and the
// segments of a line must lie inside it, in order, never overlapping, never empty and never
// without a style.
#include <notes/Markdown.h>

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const QList<TextRange> lines = Markdown::lineRanges(text);
    if (lines.size() != text.count(QLatin1Char('\n')) + 1)
        std::abort();
    qsizetype next = 0;
    for (const TextRange& line : lines) {
        if (line.location != next || line.end() > text.size() ||
            QStringView(text).mid(line.location, line.length).contains(QLatin1Char('\n')))
            std::abort();
        next = line.end() + 1;
        qsizetype from = line.location;
        for (const Markdown::Segment& segment : Markdown::segments(line, text)) {
            if (segment.range.location < from || segment.range.length <= 0 ||
                segment.range.end() > line.end() || segment.style.isEmpty())
                std::abort();
            from = segment.range.end();
        }
        Markdown::doneTitle(QStringView(text).mid(line.location, line.length));
    }
    if (next != text.size() + 1)
        std::abort();
    return 0;
}
