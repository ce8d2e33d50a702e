#pragma once

#include <core/Note.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One completed priority: a checked line of a note. `id` is the note's id, ":" and the line's
// index in the note; `at` is when the note was created.
struct DoneItem {
    QString id;
    QString title;
    double at = 0;

    bool operator==(const DoneItem&) const = default;
};

// What the history shows, as pure functions of the notes: which notes are earlier notes and
// in what order, the completed priorities, the search, the day groups, the empty states and
// the exported file.
namespace HistoryModel {

// Only white space and line breaks (or nothing).
bool isBlankNote(const QString& text);

// Positions of the notes that the history lists, newest first: every note but the
// session's current one and the blank ones. Notes created at the same moment keep their
// order in the list.
QList<qsizetype> earlierNotes(const QList<Note>& notes, const std::optional<QString>& currentId);
// Positions of all notes, newest first, ties in list order.
QList<qsizetype> newestFirst(const QList<Note>& notes);

// The checked lines of one note, last line first; `title` is the checked item's text.
QList<DoneItem> doneItemsOf(const Note& note);
// The completed priorities of all notes (the current one and blank ones included): the newest
// note's first, each note's from its last line up.
QList<DoneItem> doneItems(const QList<Note>& notes);

// The query as it is matched: trimmed of blanks (not of line breaks) and lower-cased; empty
// means no search.
QString searchKey(const QString& query);
// A text as the search sees it: lower-cased and composed, so a decomposed letter finds its
// composed form. Accents still count: "cafe" does not find "café".
QString searchable(const QString& text);
// Whether the searchable form of a text holds the search key.
bool matches(const QString& searchableText, const QString& key);

// The search field shows once a list has this many entries, and whenever a query is set
// (else a filter nobody can see or clear would hide entries).
inline constexpr int searchFrom = 4;
bool showsSearch(qsizetype entries, const QString& query);

// Runs of consecutive times that fall on one local day, for times in newest-first order: the
// day's midnight and how many times it holds.
struct DayRun {
    double day = 0;
    qsizetype count = 0;
    bool operator==(const DayRun&) const = default;
};
QList<DayRun> dayRuns(const QList<double>& newestFirstTimes);
// The same with the local day of an instant (its midnight) from `dayOf`, which can remember
// what the calendar said.
QList<DayRun> dayRuns(const QList<double>& newestFirstTimes,
                      const std::function<double(double)>& dayOf);

// The empty state of a list; `completed` for the completed priorities, `query` as typed.
struct EmptyText {
    QString title;
    QString detail;
};
EmptyText emptyText(bool completed, const QString& query);

// The exported file: the notes oldest first, each as "## " and its creation date and time,
// a blank line and its text, separated by "---" lines; no line feed at the end.
QString exportText(const QList<Note>& newestFirstNotes);

} // namespace HistoryModel
