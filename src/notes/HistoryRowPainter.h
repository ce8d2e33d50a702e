#pragma once

#include <notes/HistoryModel.h>
#include <notes/WrappedText.h>

#include <QHash>
#include <QRectF>
#include <QString>

#include <unordered_map>

class QColor;
class QPainter;

// How the history list measures and draws the lines that are not notes (a day's heading, a
// completed priority), and where the focus ring and a note's options button sit on a line.
// Headings, completed priorities and menus keep to the text column, `inset` inside the view;
// the note rows' highlights reach out to the view's edges (NoteRow draws those).
//
// Completed priorities repeat often, so each title is shaped once and kept, as is the wording
// of each time of day; until a title has been drawn, its height is guessed without shaping.
class HistoryRowPainter {
public:
    static constexpr double inset = 10;
    // Where a note's options button stands in its row (a PanelAct's size).
    static constexpr double buttonTop = 5, buttonTrailing = 6, buttonSize = 28;

    // The height of a day's heading, the space that parts the days included.
    static double headingHeight();
    // The part of a line that the focus ring surrounds: a heading's line of text, or all of a
    // note or completed priority.
    static QRectF ringFrame(const QRectF& line, bool heading);
    // Where a note line's options button lies, shown or not.
    static QRectF optionsFrame(const QRectF& line);

    // Whether a completed priority's height can be had exactly without shaping its title now.
    bool isMeasured(const DoneItem& item) const;
    // A completed priority's height at `width`; a guess that shapes nothing unless `measure`.
    double doneHeight(const DoneItem& item, double width, bool measure = true) const;
    // Forgets the titles shaped so far, as when the list shows notes instead.
    void forgetTitles();

    void paintHeading(QPainter& p, const QString& text, double top, double width) const;
    void paintDone(QPainter& p, const DoneItem& item, double top, double width,
                   const QColor& check) const;

private:
    // The time of day of an instant, and the width of the column that shows it.
    struct Time {
        QString text;
        double column = 0;
    };
    const Time& timeOf(double at) const;
    const WrappedText& title(const QString& text) const;

    mutable std::unordered_map<QString, WrappedText> m_titles;
    mutable QHash<double, Time> m_times;
};
