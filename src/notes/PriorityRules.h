#pragma once

#include <QString>

// The rules of the priorities list that do not depend on drawing: which rows show, how the
// fold control reads, which way a row menu opens and what counts as a blank draft.
namespace PriorityRules {

// Rows shown while the list is folded.
inline constexpr int foldAt = 7;

// How many of `count` priorities are shown: all of them up to foldAt + 1 (a fold never hides
// a single row) or while expanded, else the first foldAt.
int shownCount(int count, bool expanded);
// The fold control shows whenever the list is longer than foldAt + 1, folded or not.
bool showsFoldControl(int count);
// "Show fewer" while expanded, else the hidden count and " more".
QString foldLabel(int count, bool expanded);

// The menus of the last two rows shown open upward, except in the first three rows.
bool menuUp(int index, int shown);

// A draft is blank when nothing but spaces, tabs and other blanks is left after trimming
// them; line breaks are not blanks here.
bool isBlankDraft(const QString& draft);

// The menu id of a row: "task-" and its key.
QString menuId(const QString& rowKey);

} // namespace PriorityRules
