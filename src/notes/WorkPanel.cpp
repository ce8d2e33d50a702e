#include <notes/WorkPanel.h>

#include <notes/AddPriorityRow.h>
#include <notes/HistoryList.h>
#include <notes/HistoryModel.h>
#include <notes/HistoryRows.h>
#include <notes/MarkdownTextView.h>
#include <notes/NoteEditor.h>
#include <notes/NoteTextView.h>
#include <notes/Priorities.h>

#include <core/PomodoroStore.h>
#include <design/kit/PanelButton.h>
#include <design/motion/FrameClock.h>
#include <design/motion/ReduceMotion.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The panel's text column lies this far inside it; rows draw their highlights out here.
constexpr int inset = 10;
constexpr int noteTop = 28;
const QString editingLabel = QCoreApplication::translate("WorkPanel", "Editing an earlier note");
} // namespace

WorkPanel::WorkPanel(PomodoroStore& store, const QString& noteLabel, qint64 focusRequest,
                     double minHeight, QScrollArea* scroll, ReduceMotion& motion, MenuState& menus,
                     QWidget* parent)
    : WorkPanel(store, noteLabel, focusRequest, minHeight, scroll, motion, menus, Timing(),
                parent) {}

WorkPanel::WorkPanel(PomodoroStore& store, const QString& noteLabel, qint64 focusRequest,
                     double minHeight, QScrollArea* scroll, ReduceMotion& motion, MenuState& menus,
                     const Timing& timing, QWidget* parent)
    : QWidget(parent), m_store(store), m_motion(motion), m_timing(timing), m_noteLabel(noteLabel),
      m_focusRequest(focusRequest), m_scroll(scroll), m_scrollTo(0.0, this) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_priorities = new Priorities(store, menus, timing.priorities, this);
    column->addWidget(m_priorities);
    // While the panel is taller than its content, the note and history sit at its foot.
    column->addStretch(1);

    auto* actions = new QWidget;
    auto* actionLine = new QHBoxLayout(actions);
    actionLine->setContentsMargins(0, 0, 0, 0);
    actionLine->setSpacing(8);
    PanelButton::Fields cancel;
    cancel.title = tr("Cancel");
    cancel.small = true;
    cancel.action = [this] { this->cancel(); };
    m_cancel = new PanelButton(cancel, actions);
    PanelButton::Fields save;
    save.title = tr("Save");
    save.small = true;
    save.primary = true;
    save.action = [this] { this->save(); };
    m_save = new PanelButton(save, actions);
    actionLine->addWidget(m_cancel);
    actionLine->addWidget(m_save);

    auto* note = new QWidget(this);
    auto* noteColumn = new QVBoxLayout(note);
    // The note's box reaches its own outset past the column.
    noteColumn->setContentsMargins(inset - NoteEditor::outset, noteTop, inset - NoteEditor::outset,
                                   0);
    noteColumn->setSpacing(0);
    NoteEditor::Fields fields;
    fields.label = noteLabel;
    fields.focusRequest = focusRequest;
    fields.codeColor = store.settings().breakColor();
    m_editor = new NoteEditor(fields, actions, note);
    noteColumn->addWidget(m_editor);
    column->addWidget(note);
    m_history = new HistoryList(
        store, menus, std::nullopt, [this](const QString& id) { editNote(id); }, false,
        [this] { toggleHistory(); }, this);
    column->addWidget(m_history);
    setMinHeight(minHeight);

    connect(m_editor, &NoteEditor::textEdited, this, &WorkPanel::typed);
    // What is typed stays in sight however short the sidebar: the caret as it moves, and the
    // add field as the list above it grows.
    NoteTextView* noteView = m_editor->textView()->textView();
    connect(noteView, &QTextEdit::cursorPositionChanged, this, &WorkPanel::followTyping);
    connect(noteView, &QTextEdit::textChanged, this, &WorkPanel::followTyping);
    QLineEdit* field = m_priorities->addRow()->field();
    connect(field, &QLineEdit::textEdited, this, &WorkPanel::followTyping);
    connect(field, &QLineEdit::cursorPositionChanged, this, &WorkPanel::followTyping);
    connect(field, &QLineEdit::returnPressed, this, &WorkPanel::followTyping);
    m_priorities->installEventFilter(this);
    // So does the history's current line as the keyboard moves it.
    connect(m_history->rows(), &HistoryRows::currentMoved, this, &WorkPanel::followTyping);
    connect(&m_store, &PomodoroStore::notesChanged, this,
            [this](const PomodoroStore::NotesWrite& write) {
                noteWritten(write.kind == PomodoroStore::NotesWrite::Kind::Replaced, write.id);
            });
    connect(&m_store, &PomodoroStore::timerChanged, this, &WorkPanel::sessionChanged);
    connect(&m_store, &PomodoroStore::settingsChanged, this,
            [this] { m_editor->setCodeColor(m_store.settings().breakColor()); });
    m_sessionId = m_store.timer().noteId;
    refresh();
}

WorkPanel::~WorkPanel() = default;

std::optional<WorkPanel::Edit> WorkPanel::edit() const {
    if (!m_editing || !m_store.note(m_editing->id))
        return std::nullopt;
    return m_editing;
}

void WorkPanel::refresh() {
    const std::optional<Edit> editing = edit();
    QString text;
    if (editing)
        text = editing->text;
    else if (const std::optional<Note> current = m_store.currentNote())
        text = current->text;
    m_editor->setLabel(editing ? editingLabel : m_noteLabel);
    m_editor->setText(text);
    m_editor->setCodeColor(m_store.settings().breakColor());
    m_editor->setShowActions(editing.has_value());
    m_history->setEditingId(editing ? std::optional(editing->id) : std::nullopt);
}

void WorkPanel::typed(const QString& text) {
    if (edit()) {
        // A draft: nothing reaches the store before Save.
        m_editing->text = text;
        return;
    }
    // An empty text creates no note.
    if (!m_store.currentNote() && text.isEmpty())
        return;
    // The store holds the very text the editor shows, so that its change, when it comes back
    // to the editor, is seen to be the editor's own without reading it.
    m_store.updateNoteText(m_store.ensureCurrentNote(), text);
}

void WorkPanel::noteWritten(bool wholeList, const QString& id) {
    // A list replaced (a sync, a deletion) may have taken the draft's note or the session's.
    if (wholeList) {
        refresh();
        return;
    }
    // A draft keeps its own text until Save; the other notes are the history's.
    if (edit() || id != m_store.timer().noteId)
        return;
    showSessionText();
}

void WorkPanel::sessionChanged() {
    // Most changes of the timer (a start, a pause, a phase) keep the session's note.
    const std::optional<QString>& id = m_store.timer().noteId;
    if (id == m_sessionId)
        return;
    const bool hadNote = m_sessionId && m_store.note(*m_sessionId);
    m_sessionId = id;
    // A session that had no note gains an empty one, made by the first keystroke (whose text
    // is written into it next) or by a check-off (whose line is): the editor shows that text
    // already, or is about to be told it.
    if (!hadNote && id) {
        if (const std::optional<Note> note = m_store.note(*id); note && note->text.isEmpty())
            return;
    }
    refresh();
}

void WorkPanel::showSessionText() {
    const std::optional<Note> current = m_store.currentNote();
    m_editor->setText(current ? current->text : QString());
}

void WorkPanel::editNote(const QString& id) {
    const std::optional<Note> note = m_store.note(id);
    if (!note)
        return;
    // A draft of another note gives way without asking.
    m_editing = Edit{id, note->text};
    ++m_editFocus;
    refresh();
    m_editor->setFocusRequest(m_focusRequest + m_editFocus);
    bringNoteUp(0);
}

void WorkPanel::toggleHistory() {
    m_historyOpen = !m_historyOpen;
    m_history->setOpen(m_historyOpen);
    if (m_historyOpen)
        bringNoteUp(m_timing.historyScrollDelayMs);
}

void WorkPanel::save() {
    const std::optional<Edit> editing = edit();
    if (!editing)
        return;
    // A draft left blank deletes the note; any other is stored as typed.
    if (HistoryModel::isBlankNote(editing->text))
        m_store.deleteNote(editing->id);
    else
        m_store.updateNoteText(editing->id, editing->text);
    m_editing.reset();
    refresh();
}

void WorkPanel::cancel() {
    m_editing.reset();
    refresh();
}

void WorkPanel::setNoteLabel(const QString& label) {
    if (label == m_noteLabel)
        return;
    m_noteLabel = label;
    refresh();
}

void WorkPanel::setFocusRequest(qint64 request) {
    if (request == m_focusRequest)
        return;
    m_focusRequest = request;
    m_editor->setFocusRequest(m_focusRequest + m_editFocus);
    bringNoteUp(0);
}

void WorkPanel::setMinHeight(double height) {
    setMinimumHeight(int(std::ceil(std::max(height, 0.0))));
}

void WorkPanel::bringNoteUp(int delayMs) {
    // Always a later turn: the layout has settled by then. A panel gone by then scrolls nothing.
    QTimer::singleShot(delayMs, this, [this] {
        if (!m_scroll || !m_scroll->widget())
            return;
        // Lay out what is pending first (the history that just opened), so the editor's
        // place and the scroll range are those the user is about to see.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollBar* bar = m_scroll->verticalScrollBar();
        const int top = m_editor->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
        m_scrollTo.set(bar->value());
        scrollTo(std::clamp(top, bar->minimum(), bar->maximum()));
    });
}

void WorkPanel::scrollTo(double target) {
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (m_motion.enabled()) {
        m_scrollTo.set(target);
        bar->setValue(int(std::lround(target)));
        return;
    }
    // A scroll under way turns towards the new target from where it is.
    if (!m_scrollTo.isAnimating())
        m_scrollTo.set(bar->value());
    m_scrollTo.animate(target, Animation::easeInOut(m_timing.scrollMs / 1000.0));
    if (!m_scrollFrames)
        m_scrollFrames =
            connect(FrameClock::of(this), &FrameClock::frame, this, &WorkPanel::scrollFrame);
    scrollFrame();
}

double WorkPanel::revealingScroll(double value, double height, double maximum, double top,
                                  double bottom, double margin) {
    top -= margin;
    bottom += margin;
    double target = value;
    // A spot taller than the view shows its foot, where the typing goes on.
    if (bottom > value + height)
        target = bottom - height;
    else if (top < value)
        target = top;
    return std::clamp(target, 0.0, std::max(maximum, 0.0));
}

void WorkPanel::followTyping() {
    if (m_following)
        return;
    m_following = true;
    // The caret is placed and the list laid out by the next turn.
    QTimer::singleShot(0, this, [this] {
        m_following = false;
        keepTypingInSight();
    });
}

void WorkPanel::keepTypingInSight() {
    if (!m_scroll || !m_scroll->widget() || !isVisible())
        return;
    NoteTextView* note = m_editor->textView()->textView();
    AddPriorityRow* add = m_priorities->addRow();
    HistoryRows* rows = m_history->rows();
    if (!note->hasFocus() && !add->field()->hasFocus() && !rows->hasFocus())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* content = m_scroll->widget();
    QRectF spot;
    if (note->hasFocus()) {
        const QRectF line = note->caretLine();
        spot = line.translated(note->viewport()->mapTo(content, QPoint(0, 0)));
    } else if (rows->hasFocus()) {
        QRectF line = rows->currentFrame();
        if (line.isEmpty())
            return;
        // A line taller than the view shows its top, where reading starts.
        const double room = m_scroll->viewport()->height() - 2 * typingMargin;
        line.setHeight(std::min(line.height(), std::max(room, 1.0)));
        spot = line.translated(rows->mapTo(content, QPoint(0, 0)));
    } else {
        spot = QRectF(add->mapTo(content, QPoint(0, 0)), add->size());
    }
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Judged from where a scroll under way ends, so that following does not undo it.
    const double from = m_scrollTo.isAnimating() ? m_scrollTo.target() : bar->value();
    const double target = revealingScroll(from, m_scroll->viewport()->height(), bar->maximum(),
                                          spot.top(), spot.bottom(), typingMargin);
    if (std::abs(target - from) < 0.5)
        return;
    scrollTo(target);
}

bool WorkPanel::eventFilter(QObject* watched, QEvent* event) {
    // The add field moves down as the priorities above it grow.
    if (watched == m_priorities && event->type() == QEvent::Resize)
        followTyping();
    return QWidget::eventFilter(watched, event);
}

void WorkPanel::scrollFrame() {
    // One reading of the clock, so the last frame lands exactly on the target.
    const double now = FrameClock::now();
    if (m_scroll)
        m_scroll->verticalScrollBar()->setValue(int(std::lround(m_scrollTo.valueAt(now))));
    if (!m_scrollTo.isAnimatingAt(now))
        disconnect(std::exchange(m_scrollFrames, {}));
}
