#pragma once

#include <notes/HistoryCursor.h>
#include <notes/HistoryLayout.h>
#include <notes/HistoryModel.h>
#include <notes/HistoryRowChrome.h>
#include <notes/HistoryRowPainter.h>
#include <notes/NoteRow.h>

#include <design/kit/PanelMenuItem.h>

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MenuState;
class PanelAct;
class RowMenu;

// The lists of the history, drawn as one view: day headings with the earlier notes under
// them, or with the completed priorities. Only the entries in sight are drawn, and the
// options button and menu of a note exist only while the pointer is on it or its menu is
// open, so a history of ten thousand notes costs little more than one of ten. Note rows keep
// their state (open, hovered, confirming) by note id while the list changes around them.
//
// The keyboard reaches the list as one Tab stop, as a list view on this desktop: it holds a
// current line (a heading, a note or a completed priority) that wears the focus ring; Up and
// Down, Home and End, Page Up and Page Down move it; Space or Return opens or folds a note; the
// Menu key or Shift+F10 opens the note's menu with the keyboard in it. A click never takes the
// focus; while the list has it, a click on a note makes that note current.
//
// The list holds the notes or completed priorities it shows and their rows, and puts together
// the parts that do the rest: HistoryLayout says where each line stands, HistoryCursor which
// line the keyboard is on and what a key does, HistoryRowPainter draws the headings and
// completed priorities (NoteRow the notes), and HistoryRowChrome holds the options buttons.
class HistoryRows : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString& id)> onEdit;
        std::function<void(const QString& id)> onDelete;
    };
    // A day of the list: its heading, and how many of the entries, in order, fall on it. A day
    // given without a heading is headed by what setDayLabels says for its midnight `day`,
    // asked only once the heading shows.
    struct Day {
        QString heading;
        qsizetype count = 0;
        double day = 0;
    };

    // Row menus open and close in `menus`, which must outlive the rows.
    HistoryRows(Actions actions, MenuState& menus, QWidget* parent = nullptr);
    ~HistoryRows() override;

    // The earlier notes, newest first, under their days.
    void showNotes(const QList<Note>& notes, const QList<Day>& days);
    // The completed priorities, newest first, under their days.
    void showDone(const QList<DoneItem>& items, const QList<Day>& days);
    // Puts `items` in place of as many completed priorities from `from` on, under the same
    // days: only their rows are measured and drawn again.
    void replaceDone(qsizetype from, const QList<DoneItem>& items);
    // Puts `items` in place of the `count` completed priorities from `from` on, under the days
    // that `daysOf` finds for the new list: the rows that stay keep their measured heights,
    // only the new ones are measured.
    void spliceDone(qsizetype from, qsizetype count, const QList<DoneItem>& items,
                    const std::function<QList<Day>(const QList<DoneItem>&)>& daysOf);
    // The note open in the work panel's editor keeps its highlight.
    void setEditingId(const std::optional<QString>& id);
    // The colour of code and check marks in the previews.
    void setCodeColor(const RGBA& colour);
    // Words the heading of a day given without one, from its midnight.
    void setDayLabels(std::function<QString(double day)> labelOf);

    bool showsDone() const { return m_mode == Mode::done; }
    QStringList headings() const;
    // The note rows' keys (the note id, or for a repeated id "<id>#<n>"), top to bottom.
    QStringList noteKeys() const { return m_noteKeys; }
    // The row of a note on the list (made when first asked for), or null.
    NoteRow* noteRow(const QString& key) const;
    QList<DoneItem> doneItems() const { return m_done; }
    // Where a note row lies in this view.
    QRectF frameOf(const QString& key) const;
    // The options button and menu of a note row, while it has them.
    PanelAct* menuButton(const QString& key) const;
    RowMenu* rowMenu(const QString& key) const;
    // Opens or folds a note's preview, as a click on it does.
    void toggleExpanded(const QString& key);
    // Opens or closes a note's menu, as a click on its options button does.
    void toggleMenu(const QString& key);
    // Opens a note's menu with the keyboard focus on its first entry; closed with the focus
    // still inside, the menu hands the focus back to this list.
    void openMenuFromKeyboard(const QString& key);

    // The line the keyboard is on (an index as for line()), -1 for none yet. It stays on its
    // heading or note while the list changes around it, and on the line that takes its place
    // when that goes.
    qsizetype currentLine() const { return m_cursor.line(); }
    void setCurrentLine(qsizetype index);
    // What the focus ring surrounds on the current line, in this view; empty for none.
    QRectF currentFrame() const;

    // The list as assistive technology reads it: one line per day heading, note and completed
    // priority, top to bottom. `linesVersion` changes whenever the lines do.
    using Kind = HistoryLayout::Kind;
    struct Line {
        Kind kind = Kind::heading;
        QString text; // the heading, the note as its preview reads, or the priority's title
        QString time; // when the note was written
        QString key;  // a note row's key
    };
    qsizetype lineCount() const { return m_layout.size(); }
    Line line(qsizetype index) const;
    // What the line at `index` is, without wording it.
    Kind lineKind(qsizetype index) const;
    QRectF lineFrame(qsizetype index) const;
    // Where a note line's options button lies (shown or not), in this view; empty for others.
    QRectF optionsFrame(qsizetype index) const;
    static inline const QString optionsName = QStringLiteral("Note options");
    quint64 linesVersion() const { return m_linesVersion; }
    bool isExpanded(const QString& key) const;
    bool isConfirmingDelete(const QString& key) const;
    // The entries of a note's menu, run from outside the menu: Edit loads the note; the first
    // Delete opens the menu with its entry armed, as a first click in the menu does, and the
    // second deletes the note.
    void editNote(const QString& key);
    void deleteNote(const QString& key);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The current line moved, or changed its size, while the list has the keyboard focus: the
    // owner scrolls it into sight.
    void currentMoved();
    // A note was opened to its whole text, or folded again.
    void noteToggled(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Mode { notes, done };
    using Entry = HistoryLayout::Line;

    void rebuildEntries(const QList<Day>& days, Kind kind, qsizetype count);
    void setDays(const QList<Day>& days);
    static QList<qsizetype> dayCounts(const QList<Day>& days);
    const QString& headingOf(qsizetype index) const;
    // The row of the note at `item`, made when first needed: a list of ten thousand notes
    // makes rows only for those drawn, hovered or asked about.
    NoteRow* rowAt(qsizetype item) const;
    // A line's height at a width: exact where that costs little, else a guess that shapes no
    // text. Heights of rows not yet measured are guessed: shaping the text of ten thousand
    // notes takes seconds, while a list only ever shows a screenful. Drawing measures what it
    // shows.
    HistoryLayout::Size guessHeight(const Entry& entry, double width) const;
    // A line's height at a width, measured.
    double exactHeight(const Entry& entry, double width) const;
    // Lays the lines out at the view's width, unless they already are.
    void layOut() const;
    // Measures the rows in `area` whose heights are still guesses, before they are drawn.
    void measure(const QRectF& area);
    std::optional<QString> noteKeyAt(QPointF at) const;
    void setHovered(const std::optional<QString>& key);
    void menusChanged();
    void syncChrome();
    void placeChrome();
    QList<PanelMenuItem> menuItems(const QString& key) const;
    void relayout();
    void linesChanged();
    // The part of a line that the focus ring surrounds.
    QRectF ringFrame(qsizetype index) const;
    // Moves the current line to `index` (clamped into the list), keeps it in sight and tells
    // assistive technology.
    void moveCurrent(qsizetype index);
    // Finds the current line again after the lines were rebuilt.
    void refindCurrent();
    // A turn later, so that it is the last word after Qt's own about the list taking the focus.
    void announceCurrent();

    Actions m_actions;
    MenuState& m_menus;
    Mode m_mode = Mode::notes;
    mutable QStringList m_headings; // empty until worded, for the days below
    QList<double> m_headingDays;
    std::function<QString(double)> m_labelOf;
    QList<Note> m_notes;
    QStringList m_noteKeys;
    QHash<QString, qsizetype> m_keyIndex; // into m_noteKeys
    // A folded note shows its first two lines at most: their lengths, for guesses that read
    // the note once (-1 for a line the note does not have).
    struct FirstLines {
        qsizetype first = 0;
        qsizetype second = -1;
    };
    QList<FirstLines> m_firstLines; // by note
    mutable QHash<QString, std::shared_ptr<NoteRow>> m_rows;
    QList<DoneItem> m_done;
    mutable HistoryLayout m_layout;
    const HistoryLayout::Measure m_guess;
    const HistoryLayout::Exact m_exact;
    // A heading's height, read once for each pass over the lines.
    mutable double m_headingHeight = 0;
    HistoryRowPainter m_painter;
    HistoryRowChrome m_chrome;
    std::optional<QString> m_hovered;
    std::optional<QString> m_pressed;
    std::optional<QString> m_editingId;
    std::optional<QString> m_menuKey;
    RGBA m_code;
    quint64 m_linesVersion = 0;
    HistoryCursor m_cursor;
    bool m_announcing = false;
};
