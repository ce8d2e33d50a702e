/*
 * Answers the list's questions as plain functions of counts, positions and text, with no state
 * kept between calls.
 */
#include <QCoreApplication>
#include <notes/PriorityRules.h>

#include <algorithm>

namespace PriorityRules {

int shownCount(int count, bool expanded) {
    if (count <= foldAt + 1 || expanded)
        return count;
    return foldAt;
}

bool showsFoldControl(int count) {
    return count > foldAt + 1;
}

QString foldLabel(int count, bool expanded) {
    if (expanded)
        return QCoreApplication::translate("PriorityRules", "Show fewer");
    // Nine priorities show 7, so this reads "2 more"; eight all show.
    return QStringLiteral("%1 more").arg(count - shownCount(count, false));
}

bool menuUp(int index, int shown) {
    return index >= 3 && index >= shown - 2;
}

bool isBlankDraft(const QString& draft) {
    // An empty draft counts as blank too, since all_of holds for no characters.
    return std::all_of(draft.cbegin(), draft.cend(), [](QChar c) {
        return c == u'\t' || c.category() == QChar::Separator_Space;
    });
}

QString menuId(const QString& rowKey) {
    return QStringLiteral("task-") + rowKey;
}

} // namespace PriorityRules
