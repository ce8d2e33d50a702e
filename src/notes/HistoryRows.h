#pragma once

#include <notes/HistoryModel.h>
#include <notes/NoteRow.h>

#include <design/kit/PanelMenuItem.h>

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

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
    qsizetype currentLine() const { return m_current; }
    void setCurrentLine(qsizetype index);
    // What the focus ring surrounds on the current line, in this view; empty for none.
    QRectF currentFrame() const;

    // The list as assistive technology reads it: one line per day heading, note and completed
    // priority, top to bottom. `linesVersion` changes whenever the lines do.
    enum class Kind { heading, note, done };
    struct Line {
        Kind kind = Kind::heading;
        QString text; // the heading, the note as its preview reads, or the priority's title
        QString time; // when the note was written
        QString key;  // a note row's key
    };
    qsizetype lineCount() const { return m_entries.size(); }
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
    struct Entry {
        Kind kind;
        qsizetype item; // into m_headings, m_noteKeys or m_done
        double top = 0;
        double height = 0;
        bool estimated = false; // not measured yet: drawing measures it
        // A folded note shows its first two lines at most: their lengths, for guesses that
        // read the note once (-1 for a line the note does not have).
        qsizetype firstLine = 0;
        qsizetype secondLine = -1;
    };
    // The options button of a note row and the invisible stand-in for the row that its menu
    // is placed against.
    struct Chrome {
        QPointer<QWidget> anchor;
        QPointer<PanelAct> button;
        RowMenu* menu = nullptr;
    };

    void rebuildEntries(const QList<Day>& days, Kind kind, qsizetype count);
    void setDays(const QList<Day>& days);
    const QString& headingOf(qsizetype index) const;
    // The row of the note at `item`, made when first needed: a list of ten thousand notes
    // makes rows only for those drawn, hovered or asked about.
    NoteRow* rowAt(qsizetype item) const;
    double noteHeight(const Entry& entry, double width, bool* estimated = nullptr) const;
    void layoutEntries(double width) const;
    double totalAt(double width) const;
    void measureDone(Entry& entry, double width) const;
    void placeEntries() const;
    // Measures the rows in `area` whose heights are still guesses, before they are drawn.
    void measure(const QRectF& area);
    const Entry* entryAt(double y) const;
    std::optional<QString> noteKeyAt(QPointF at) const;
    void setHovered(const std::optional<QString>& key);
    void menusChanged();
    void syncChrome();
    void placeChrome(const QString& key, const Chrome& chrome);
    QList<PanelMenuItem> menuItems(const QString& key) const;
    const WrappedText& doneTitle(const QString& title) const;
    double doneHeight(const DoneItem& item, double width, bool measure = true) const;
    // The time of day of an instant, and the width of the column that shows it.
    struct Time {
        QString text;
        double column = 0;
    };
    const Time& timeOf(double at) const;
    void paintHeading(QPainter& p, const Entry& entry) const;
    void paintDone(QPainter& p, const Entry& entry) const;
    void relayout();
    void linesChanged();
    // The part of a line that the focus ring surrounds.
    QRectF ringFrame(qsizetype index) const;
    // Moves the current line to `index` (clamped into the list), keeps it in sight and tells
    // assistive technology.
    void moveCurrent(qsizetype index);
    // Finds the current line again after the lines were rebuilt.
    void refindCurrent();
    // The line a page above (-1) or below (1) the current one.
    qsizetype pageFrom(qsizetype index, int direction) const;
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
    mutable QHash<QString, std::shared_ptr<NoteRow>> m_rows;
    QList<DoneItem> m_done;
    mutable std::unordered_map<QString, WrappedText> m_doneTitles;
    mutable QHash<double, Time> m_times;
    mutable QList<Entry> m_entries;
    mutable double m_layoutWidth = -1;
    mutable double m_total = 0;
    // The heights that layouts asked about at other widths, until the rows change.
    mutable QHash<int, int> m_heightsFor;
    std::optional<QString> m_hovered;
    std::optional<QString> m_pressed;
    std::optional<QString> m_editingId;
    std::optional<QString> m_menuKey;
    RGBA m_code;
    QHash<QString, Chrome> m_chrome;
    quint64 m_linesVersion = 0;
    // The current line, and what it is, to find it again when the lines change: its note's key
    // or its heading's day.
    qsizetype m_current = -1;
    std::optional<QString> m_currentKey;
    std::optional<double> m_currentDay;
    bool m_announcing = false;
};
