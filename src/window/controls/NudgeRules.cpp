#include <window/controls/NudgeRules.h>

bool NudgeRules::historyIn(const QList<SessionLogEntry>& log, const QList<Note>& notes) {
    if (!log.isEmpty())
        return true;
    for (const Note& note : notes)
        if (!note.text.trimmed().isEmpty())
            return true;
    return false;
}

bool NudgeRules::noteCondition() const {
    const bool asking = pausedMidFocus || (onBreak && status != TimerStatus::Idle);
    // With the work panel open the note editor is already in view.
    return asking && panel != PanelView::priorities;
}

bool NudgeRules::signupCondition() const {
    if (!canSignUp() || !hasHistory || nudgeDone)
        return false;
    if (status == TimerStatus::Running || panel == PanelView::account)
        return false;
    // A paused or breaking timer leaves the place to the note prompt unless the work panel
    // already holds the note.
    return status == TimerStatus::Idle || panel == PanelView::priorities;
}
