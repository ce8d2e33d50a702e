#pragma once

#include <notes/HistoryLayout.h>

#include <QString>

#include <optional>

// The line of the history list that the keyboard is on, and the keys that move it: Up and
// Down step, Home and End jump, Page Up and Page Down go a page, Space and Return open or fold
// the note it is on, the Menu key and Shift+F10 open that note's menu. Any other key, or one
// held with Control or Alt, is left to the rest of the window.
//
// The cursor remembers what it stands on (a note by its key, a heading by its day), so that it
// stays there while the list changes around it, or moves to the line that takes its place. It
// decides; the list does what it says and draws the ring.
class HistoryCursor {
public:
    // What the cursor stands on, to find it again in a rebuilt list.
    struct Anchor {
        std::optional<QString> key; // a note's key
        std::optional<double> day;  // a heading's day
    };

    // What a key asks of the list.
    enum class Action {
        ignore, // not the list's key: the window may use it
        none,   // the list's key, with nothing to do now
        move,   // to `line`
        toggle, // opens or folds the note on `line`
        menu,   // opens the menu of the note on `line`
    };
    struct Step {
        Action action = Action::ignore;
        qsizetype line = -1;
    };

    // The line the keyboard is on, -1 before the list first had it.
    qsizetype line() const { return m_line; }
    const Anchor& anchor() const { return m_anchor; }

    // What `key` with `modifiers` asks, the cursor where it is on `lines`; `page` is how much
    // of the list shows (see HistoryLayout::pageFrom).
    Step step(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, const HistoryLayout& lines,
              double page) const;
    // Puts the cursor on `line`, clamped into a list of `count` lines, standing on `anchor`.
    // Returns the line it landed on, -1 for an empty list (where it does not move).
    qsizetype moveTo(qsizetype line, qsizetype count, Anchor anchor);
    // Where the cursor goes once the lines were rebuilt: `found` is the line of its anchor,
    // or -1 if that went, when the line that took its place is the one. -1 when the cursor
    // was on no line, or the list is empty.
    qsizetype refound(qsizetype found, qsizetype count) const;
    // Takes the cursor off every line.
    void clear();

private:
    qsizetype m_line = -1;
    Anchor m_anchor;
};
