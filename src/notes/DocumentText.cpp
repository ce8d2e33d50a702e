#include <notes/DocumentText.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace {

constexpr char16_t paragraphBreak = u'\u2029';
// Each character a document would break a paragraph at, and what stands in for it.
constexpr std::array<std::pair<char16_t, char16_t>, 4> standIns{{
    {u'\r', u'\uFFF0'},
    {u'\u2029', u'\uFFF1'},
    {u'\uFDD0', u'\uFFF2'},
    {u'\uFDD1', u'\uFFF3'},
}};
constexpr char16_t firstStandIn = standIns.front().second;
constexpr char16_t lastStandIn = standIns.back().second;
// The object type that marks a stand-in. No object handler is registered for it, and the
// layout looks for objects only at U+FFFC.
constexpr int standInMark = QTextFormat::UserObject + 0x4C53;

bool isStandInCode(char16_t u) {
    return u >= firstStandIn && u <= lastStandIn;
}

const std::pair<char16_t, char16_t>* keptAs(QChar c) {
    const auto it = std::find_if(standIns.begin(), standIns.end(),
                                 [c](const auto& pair) { return c.unicode() == pair.first; });
    return it == standIns.end() ? nullptr : &*it;
}

// Whether the stand-in character at `position` of the document is marked as one.
bool isMarked(const QTextBlock& block, int position) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat().objectType() == standInMark;
    }
    return false;
}

// Turns a document's raw text, which starts at `offset` in the document, into the note's.
QString toNote(QString raw, const QTextDocument& document, int offset) {
    QTextBlock block;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char16_t u = raw.at(i).unicode();
        if (u == paragraphBreak) {
            raw[i] = u'\n';
        } else if (isStandInCode(u)) {
            const int position = offset + int(i);
            if (!block.isValid() || !block.contains(position))
                block = document.findBlock(position);
            if (isMarked(block, position))
                raw[i] = QChar(standIns[u - firstStandIn].first);
        }
    }
    return raw;
}

} // namespace

void DocumentText::insert(QTextCursor& cursor, const QString& note, const QTextCharFormat& format) {
    // Only what this puts in is marked, whatever format it was handed.
    QTextCharFormat plain = format;
    plain.clearProperty(QTextFormat::ObjectType);
    QTextCharFormat marked = plain;
    marked.setObjectType(standInMark);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Runs without a kept character go in as they are, "\n"s becoming paragraph breaks.
    qsizetype from = 0;
    for (qsizetype i = 0; i < note.size(); ++i) {
        const auto* kept = keptAs(note.at(i));
        if (!kept)
            continue;
        if (i > from)
            cursor.insertText(note.mid(from, i - from), plain);
        cursor.insertText(QString(QChar(kept->second)), marked);
        from = i + 1;
    }
    if (from < note.size())
        cursor.insertText(from == 0 ? note : note.mid(from), plain);
    cursor.endEditBlock();
}

QString DocumentText::read(const QTextDocument& document) {
    return toNote(document.toRawText(), document, 0);
}

QString DocumentText::read(const QTextDocument& document, int from, int to) {
    return toNote(document.toRawText().mid(from, to - from), document, from);
}

QString DocumentText::read(const QTextBlock& block) {
    if (!block.isValid() || !block.document())
        return {};
    return toNote(block.text(), *block.document(), block.position());
}
