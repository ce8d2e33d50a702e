#pragma once

#include <notes/WrappedText.h>

#include <core/Note.h>
#include <core/RGBA.h>
#include <design/motion/Animated.h>

class QPainter;

// One earlier note in the history: its Markdown preview, two lines until a click opens the
// whole note, and the time it was written, which gives way to the options button while the
// pointer is over the row or its menu is open. The row remembers whether it is open and
// whether its menu asks to confirm a delete. HistoryRows owns one per note shown, lays them
// out and draws them; `view` is repainted while the highlight fades.
class NoteRow {
public:
    // A row made for a note being edited shows its highlight at once.
    NoteRow(const Note& note, QWidget* view, bool editing = false);

    const Note& note() const { return m_note; }
    // A new text drops the laid-out preview.
    void setNote(const Note& note);

    bool expanded = false;
    bool confirming = false;
    bool pressed = false;

    bool isHovering() const { return m_hovering; }
    bool isMenuOpen() const { return m_menuOpen; }
    bool isEditing() const { return m_editing; }
    void setHovering(bool hovering);
    void setMenuOpen(bool open);
    void setEditing(bool editing);
    // Hovered, showing its menu or open in the editor.
    bool isHighlighted() const { return m_hovering || m_menuOpen || m_editing; }

    // The row's height at `width` (its full width, the 10-point bleed on each side included).
    double height(double width, const RGBA& codeColor) const;
    // Whether height() is cheap: the preview has been measured.
    bool isMeasured(const RGBA& codeColor) const;
    // A guess at the height that shapes no text (HistoryRows measures a row once it shows):
    // for this row, and for a folded row of `note` that has not been made.
    double estimatedHeight(double width) const;
    // The same for a folded row not made yet, from the lengths of its note's first two lines
    // (-1 for a second line the note does not have).
    static double estimatedHeight(qsizetype firstLine, qsizetype secondLine, double width);
    void paint(QPainter& p, const QRectF& frame, const RGBA& codeColor) const;

    // The width of a column that shows a time of day: at least 54, more for a longer time.
    static double timeColumn(const QString& time);
    static constexpr double timeMinWidth = 54;

    // The preview shows this many lines until the row is opened.
    static constexpr int previewLines = 2;
    static constexpr double pad = 10;

private:
    const WrappedText& preview(const RGBA& codeColor) const;
    double previewWidth(double width) const;
    const QString& time() const;
    void highlightChanged();

    Note m_note;
    mutable std::optional<QString> m_time;
    bool m_hovering = false;
    bool m_menuOpen = false;
    bool m_editing = false;
    Animated<double> m_lit;  // the row's highlight
    Animated<double> m_away; // the time, hidden under the options button
    // What the preview was last laid out and measured for.
    struct Shape {
        bool expanded = false;
        RGBA code;
        bool operator==(const Shape&) const = default;
    };
    mutable std::optional<Shape> m_previewShape;
    mutable WrappedText m_preview;
};
