#pragma once

#include <notes/HistoryModel.h>
#include <notes/HistoryRows.h>
#include <notes/NotesExport.h>

#include <design/motion/Animated.h>

#include <QHash>
#include <QMap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class Announcer;
class DisclosureRow;
class MenuState;
class PanelAct;
class PanelEmpty;
class PanelField;
class PomodoroStore;

// The history under the session note: a header that opens it ("Previous notes" and how many
// there are) and, while open, the earlier notes or the completed priorities grouped by day,
// with a search, a switch between the two lists and an export of all earlier notes. It reads
// the store and deletes notes; editing a note and opening the section are left to the owner
// (`onEdit`, `onToggle`), which tells it back through setEditingId and setOpen.
//
// Typing in the session note changes the notes many times a second, so the section keeps
// what it derives from each note (by id and text) and follows the store's account of each
// write: a keystroke in the session note, or the note that the first keystroke adds, touches
// that one note and never reads the other notes again.
class HistoryList : public QWidget {
    Q_OBJECT
public:
    // Row menus open and close in `menus`, which must outlive the list.
    HistoryList(PomodoroStore& store, MenuState& menus, const std::optional<QString>& editingId,
                std::function<void(const QString&)> onEdit, bool open,
                std::function<void()> onToggle, QWidget* parent = nullptr);
    ~HistoryList() override;

    void setEditingId(const std::optional<QString>& id);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    bool showsDone() const { return m_showDone; }
    void setShowDone(bool showDone);

    // How many earlier notes there are (the header's number).
    qsizetype earlierCount() const { return m_earlier.size(); }
    // Saves every earlier note into one Markdown file the user picks.
    void exportAll();
    // What asks where the export goes: the save dialog unless replaced (tests).
    void setExportChooser(NotesExport::Chooser chooser) { m_exportChooser = std::move(chooser); }

    DisclosureRow* header() const { return m_header; }
    // The parts on show; null while hidden.
    PanelAct* doneToggle() const;
    PanelAct* exportButton() const;
    PanelField* searchField() const;
    PanelEmpty* emptyState() const;
    HistoryRows* rows() const { return m_rows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Facts {
        QString text;
        double createdAt = 0;
        bool blank = false;
        std::optional<QString> searchable;
        std::optional<QList<DoneItem>> done;
    };

    void storeChanged();
    // Brings the lists up to the store: by following its last write when that leaves the
    // earlier notes as they were, else by working them out again (false then).
    bool follow();
    bool followNotesWrite();
    bool followCurrentNote();
    bool staysOutOfHistory(const std::optional<QString>& id) const;
    // Whether the switch to the completed priorities shows.
    bool anyDone() const;
    static QList<DoneItem> shownDone(const QList<DoneItem>& items, const QString& key);
    bool replaceSessionRows(qsizetype had);
    void recompute();
    void refreshOpenPart();
    Facts& factsOf(const Note& note);
    const QList<DoneItem>& doneOf(const Note& note);
    const QString& searchableOf(const Note& note);
    // Whether a note is found by the search key (not empty).
    bool found(const Note& note, const QString& key);
    // Prepares the earlier notes for a search a few at a time while the section is open, so
    // that the first keystroke of a search need not read ten thousand notes.
    void prepareSearch();
    void followFrames();
    template <typename Entry>
    QList<HistoryRows::Day> dayHeadings(const QList<Entry>& entries, double Entry::*at,
                                        double today);
    // The heading of a day, seen from the day the headings were last worked out for.
    QString dayLabel(double day);

    PomodoroStore& m_store;
    NotesExport::Chooser m_exportChooser = NotesExport::askForPath;
    std::optional<QString> m_editingId;
    std::function<void(const QString&)> m_onEdit;
    std::function<void()> m_onToggle;
    bool m_open;
    QString m_query;
    bool m_showDone = false;

    // What the lists were last worked out from: the store's notes at this write, and the
    // session's note. Positions below are into the store's notes.
    quint64 m_revision = 0;
    std::optional<QString> m_currentId;
    QList<DoneItem> m_sessionDone;
    bool m_othersDone = false; // whether notes but the session's hold completed priorities
    // Where the session note's completed priorities stand in the list on show.
    struct Rows {
        qsizetype from = 0;
        qsizetype count = 0;
    };
    std::optional<Rows> m_sessionRows;
    std::optional<Rows> locateSessionRows();
    qsizetype m_doneCount = 0; // all completed priorities, found or not by the search
    QHash<QString, Facts> m_facts;
    QList<qsizetype> m_order;   // all notes, newest first
    QList<qsizetype> m_earlier; // the earlier notes, newest first
    double m_headingsUntil = 0; // the next midnight after the day headings were worked out
    // What the calendar said, for the day `m_daysToday`: each local day's midnight with the
    // next one, and the day's heading.
    double m_daysToday = 0;
    QMap<double, double> m_dayEnds;
    QHash<double, QString> m_dayLabels;

    DisclosureRow* m_header;
    // Tells a screen reader that a note opened or folded, which Qt's bridge does not carry.
    Announcer* m_news;
    PanelAct* m_doneToggle;
    PanelAct* m_export;
    QWidget* m_openPart;
    QWidget* m_searchBox;
    PanelField* m_search;
    QWidget* m_emptyBox;
    PanelEmpty* m_empty = nullptr;
    HistoryRows* m_rows;
    QWidget* m_veil;
    Animated<double> m_reveal;
    QMetaObject::Connection m_frames;
    QTimer m_preparing;
    qsizetype m_prepared = 0; // of the earlier notes, in order
};
