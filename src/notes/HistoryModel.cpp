/*
 * Works out the history's content from plain notes, with no state kept between calls. Notes are
 * ordered as positions into the given list, so an order holds only until that list changes. The
 * times of the ordered entries are then folded into runs, one per day, which relies on their being
 * newest first. Searching compares a folded text with a query folded the same way.
 */
#include <QCoreApplication>
#include <notes/HistoryModel.h>

#include <notes/Markdown.h>
#include <notes/Stamp.h>

#include <core/TextRules.h>
#include <core/Time.h>

#include <algorithm>
#include <numeric>

namespace HistoryModel {

// An empty text counts as blank too, since all_of holds for an empty range.
bool isBlankNote(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

QList<qsizetype> newestFirst(const QList<Note>& notes) {
    QList<qsizetype> order(notes.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Stable, so notes created at the same moment keep their order in the list; HistoryList
    // inserts an appended note after its equals to match.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return notes[a].createdAt > notes[b].createdAt;
    });
    return order;
}

QList<qsizetype> earlierNotes(const QList<Note>& notes, const std::optional<QString>& currentId) {
    QList<qsizetype> order = newestFirst(notes);
    order.removeIf([&](qsizetype i) {
        return (currentId && notes[i].id == *currentId) || isBlankNote(notes[i].text);
    });
    return order;
}

QList<DoneItem> doneItemsOf(const Note& note) {
    QList<DoneItem> items;
    const QList<TextRange> lines = Markdown::lineRanges(note.text);
    // Walks from the last line up, so lower lines come first. The id holds the line's index: a hit
    // on the third line of note "a" gets "a:2", and a line added above changes it.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QStringView line = QStringView(note.text).mid(lines[i].location, lines[i].length);
        // Most lines hold no "[": a cheap look before the expression.
        if (!line.contains(QLatin1Char('[')))
            continue;
        if (const std::optional<QString> title = Markdown::doneTitle(line))
            items.append({note.id + QLatin1Char(':') + QString::number(i), *title, note.createdAt});
    }
    return items;
}

QList<DoneItem> doneItems(const QList<Note>& notes) {
    QList<DoneItem> items;
    for (const qsizetype i : newestFirst(notes))
        items += doneItemsOf(notes[i]);
    return items;
}

QString searchKey(const QString& query) {
    return searchable(trimBlanks(query));
}

QString searchable(const QString& text) {
    // Composing makes a letter typed with a separate accent equal to its single-character form.
    return text.toLower().normalized(QString::NormalizationForm_C);
}

// Both arguments must already have been through searchable. An empty key matches every text.
bool matches(const QString& searchableText, const QString& key) {
    return searchableText.contains(key);
}

bool showsSearch(qsizetype entries, const QString& query) {
    return entries >= searchFrom || !searchKey(query).isEmpty();
}

QList<DayRun> dayRuns(const QList<double>& newestFirstTimes) {
    return dayRuns(newestFirstTimes, startOfDay);
}

// Times must be newest first, as a later time out of order would be counted into the last run.
// With midnights at 30 and 0, the times 50, 40, 20 give {30, 2} and {0, 1}, asking dayOf twice.
QList<DayRun> dayRuns(const QList<double>& newestFirstTimes,
                      const std::function<double(double)>& dayOf) {
    QList<DayRun> runs;
    for (const double at : newestFirstTimes) {
        // One calendar look-up per day: newest first, a time at or after the midnight of the
        // day before it lies in that day.
        if (!runs.isEmpty() && at >= runs.last().day) {
            ++runs.last().count;
            continue;
        }
        const double day = dayOf(at);
        if (!runs.isEmpty() && runs.last().day == day) {
            ++runs.last().count;
            continue;
        }
        runs.append({day, 1});
    }
    return runs;
}

EmptyText emptyText(bool completed, const QString& query) {
    const QString quoted = trimBlanks(query);
    // A query of blanks alone has an empty key and gets the wording for an empty list.
    if (searchKey(query).isEmpty()) {
        if (completed)
            return {QCoreApplication::translate("HistoryModel", "Nothing checked off yet."),
                    QCoreApplication::translate("HistoryModel",
                                                "Check off a priority and it is listed here.")};
        return {QCoreApplication::translate("HistoryModel", "No earlier notes yet."),
                QCoreApplication::translate(
                    "HistoryModel", "Each session’s note lands here when the next one starts.")};
    }
    const QString detail =
        QCoreApplication::translate("HistoryModel", "Try a shorter or different word.");
    if (completed)
        return {QCoreApplication::translate("HistoryModel", "Nothing completed matches “%1”.")
                    .arg(quoted),
                detail};
    return {QCoreApplication::translate("HistoryModel", "No notes match “%1”.").arg(quoted),
            detail};
}

QString exportText(const QList<Note>& newestFirstNotes) {
    QStringList parts;
    parts.reserve(newestFirstNotes.size());
    // Read backwards, so the export runs oldest to newest, with a rule only between notes.
    for (auto it = newestFirstNotes.crbegin(); it != newestFirstNotes.crend(); ++it)
        parts.append(QStringLiteral("## ") + Stamp::full(it->createdAt) + QStringLiteral("\n\n") +
                     it->text);
    return parts.join(QStringLiteral("\n\n---\n\n"));
}

} // namespace HistoryModel
