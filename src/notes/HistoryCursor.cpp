/*
 * Turns key presses into steps for the history list and keeps the current line with its anchor.
 * step() only decides and changes nothing; the caller carries the step out and reports a move back
 * through moveTo(). After a rebuild the caller looks the anchor up and passes what it found to
 * refound(), which picks the line but does not store it.
 */
#include <notes/HistoryCursor.h>

#include <algorithm>

HistoryCursor::Step HistoryCursor::step(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                        const HistoryLayout& lines, double page) const {
    // Keys from the keypad carry this modifier, and would otherwise be turned away as modified.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (lines.isEmpty() || (mods != Qt::NoModifier && mods != Qt::ShiftModifier))
        return {};
    const bool shift = mods == Qt::ShiftModifier;
    if (shift && key != Qt::Key_F10)
        return {};
    // Before the first move, keys count from the top.
    const qsizetype at = std::clamp(m_line, qsizetype(0), lines.size() - 1);
    const bool onNote = lines.kind(at) == HistoryLayout::Kind::note;
    switch (key) {
    case Qt::Key_Up:
        // On the first line this gives -1, which moveTo() clamps back to 0.
        return {Action::move, m_line < 0 ? 0 : at - 1};
    case Qt::Key_Down:
        return {Action::move, m_line < 0 ? 0 : at + 1};
    case Qt::Key_Home:
        return {Action::move, 0};
    case Qt::Key_End:
        return {Action::move, lines.size() - 1};
    case Qt::Key_PageUp:
        return {Action::move, lines.pageFrom(at, -1, page)};
    case Qt::Key_PageDown:
        return {Action::move, lines.pageFrom(at, 1, page)};
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!onNote)
            return {};
        // A held key opens a note once, rather than flickering it open and shut.
        return autoRepeat ? Step{Action::none, at} : Step{Action::toggle, at};
    case Qt::Key_Menu:
    case Qt::Key_F10:
        // F10 counts only with Shift, and the Menu key only without it.
        if (!onNote || (key == Qt::Key_F10) != shift)
            return {};
        return {Action::menu, at};
    default:
        return {};
    }
}

qsizetype HistoryCursor::moveTo(qsizetype line, qsizetype count, Anchor anchor) {
    if (count <= 0)
        return -1;
    m_line = std::clamp(line, qsizetype(0), count - 1);
    m_anchor = std::move(anchor);
    return m_line;
}

qsizetype HistoryCursor::refound(qsizetype found, qsizetype count) const {
    if (m_line < 0 || count <= 0)
        return -1;
    return found >= 0 ? found : std::min(m_line, count - 1);
}

void HistoryCursor::clear() {
    m_line = -1;
    m_anchor = {};
}
