/*
 * Stacks the caption, the box around the text view and the actions row in one column, and passes
 * settings down and edits up. The placeholder follows the text on two paths, since text set by the
 * owner does not come back through textEdited. Focus reaches the box by signal from the text view,
 * and isFocused reads it from there.
 */
#include <notes/NoteEditor.h>

#include <notes/MarkdownTextView.h>
#include <notes/NoteBox.h>
#include <notes/NoteCaption.h>
#include <notes/NoteTextView.h>

#include <design/Accent.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int captionGap = 2;  // under the caption
constexpr int boxGap = 6;      // above the box
constexpr int actionsGap = 10; // above the actions
constexpr int actionsSpacing = 8;

} // namespace

// The members are built in the order they are declared, so the text view exists before the box
// takes it. The parts start without a parent and get one when they are added to a layout.
NoteEditor::NoteEditor(const Fields& fields, QWidget* actions, QWidget* parent)
    : QWidget(parent), m_showActions(fields.showActions), m_caption(new NoteCaption(fields.label)),
      m_textView(new MarkdownTextView(
          {fields.text, fields.focusRequest, accentOf(this), fields.codeColor})),
      m_box(new NoteBox(m_textView)), m_actionsRow(new QWidget),
      m_actionsLayout(new QHBoxLayout(m_actionsRow)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The caption and the actions are inset by outset while the box is not: in an editor 312 wide
    // the box takes 312 and the caption 300.
    m_caption->setContentsMargins(outset, 0, outset, captionGap);
    column->addWidget(m_caption);
    column->addSpacing(boxGap);
    column->addWidget(m_box);
    m_actionsLayout->setContentsMargins(outset, actionsGap, outset, 0);
    m_actionsLayout->setSpacing(actionsSpacing);
    // Comes before any actions, so the stretch takes the spare width and pushes them to the
    // trailing edge.
    m_actionsLayout->addStretch(1);
    column->addWidget(m_actionsRow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(m_textView);
    // The caption is the text's name: a screen reader landing in the text says what it is for.
    m_textView->textView()->setAccessibleName(fields.label);

    setActions(actions);
    m_actionsRow->setVisible(m_showActions);
    m_box->setPlaceholderShown(fields.text.isEmpty());
    connect(m_textView, &MarkdownTextView::textEdited, this, [this](const QString& text) {
        m_box->setPlaceholderShown(text.isEmpty());
        Q_EMIT textEdited(text);
    });
    connect(m_textView, &MarkdownTextView::focusedChanged, m_box, &NoteBox::setFocused);
}

void NoteEditor::setLabel(const QString& label) {
    m_caption->setText(label);
    m_textView->textView()->setAccessibleName(label);
}

void NoteEditor::setText(const QString& text) {
    m_textView->setText(text);
    m_box->setPlaceholderShown(text.isEmpty());
}

QString NoteEditor::text() const {
    return m_textView->text();
}

void NoteEditor::setFocusRequest(qint64 request) {
    m_textView->setFocusRequest(request);
}

void NoteEditor::setCodeColor(const RGBA& colour) {
    m_textView->setCodeColor(colour);
}

void NoteEditor::setShowActions(bool show) {
    // Kept apart from the row's own visibility, which also reads false while the editor itself is
    // hidden.
    m_showActions = show;
    m_actionsRow->setVisible(show);
}

void NoteEditor::setActions(QWidget* actions) {
    // Without this check, handing in the current widget again would delete it and then add the
    // dead pointer to the layout.
    if (actions == m_actions)
        return;
    delete m_actions;
    m_actions = actions;
    if (actions)
        m_actionsLayout->addWidget(actions, 0, Qt::AlignVCenter);
}

bool NoteEditor::isFocused() const {
    return m_box->isFocused();
}

bool NoteEditor::isHovering() const {
    return m_box->isHovering();
}

void NoteEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The caret takes the accent the tree above hands down.
    if (event->type() == QEvent::PaletteChange)
        m_textView->setAccent(accentOf(this));
}
