#include <notes/MarkdownTextView.h>

#include <notes/MarkdownHighlighter.h>
#include <notes/NoteTextView.h>

#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

MarkdownTextView::MarkdownTextView(const Fields& fields, QWidget* parent)
    : QWidget(parent), m_view(new NoteTextView(this)), m_lastFocusRequest(fields.focusRequest) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    m_view->setCaretColor(fields.accent);
    {
        QScopedValueRollback replacing(m_replacing, true);
        m_highlighter = new MarkdownHighlighter(fields.codeColor, m_view->document());
        m_view->setNoteText(fields.text);
    }
    m_shown = fields.text;

    // Reported a turn later, so the owner never hears of it inside Qt's focus handling.
    m_view->setOnFocusChange([this](bool focused) {
        QTimer::singleShot(0, this, [this, focused] {
            if (focused == m_focused)
                return;
            m_focused = focused;
            Q_EMIT focusedChanged(focused);
        });
    });
    connect(m_view, &QTextEdit::textChanged, this, &MarkdownTextView::edited);
}

void MarkdownTextView::edited() {
    // Replacing the text or restyling it is no user edit.
    if (m_replacing)
        return;
    // The highlighter has already restyled the lines the edit touched. Typed text takes the
    // plain format of its neighbours: styles live in the layout, never in the document.
    const QString text = m_view->noteText();
    if (text == m_shown)
        return;
    m_shown = text;
    Q_EMIT textEdited(text);
}

void MarkdownTextView::setText(const QString& text) {
    if (text == m_shown)
        return;
    const int caret = m_view->textCursor().selectionStart();
    const int scroll = m_view->verticalScrollBar()->value();
    {
        QScopedValueRollback replacing(m_replacing, true);
        m_view->setNoteText(text);
    }
    m_shown = text;
    int position = std::min<qsizetype>(caret, text.size());
    // Never between the halves of a surrogate pair.
    if (position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate() &&
        text.at(position).isLowSurrogate())
        --position;
    QTextCursor cursor = m_view->textCursor();
    cursor.setPosition(position);
    m_view->setTextCursor(cursor);
    // Placing the caret is no reason to scroll.
    m_view->verticalScrollBar()->setValue(scroll);
}

void MarkdownTextView::setFocusRequest(qint64 request) {
    if (request == m_lastFocusRequest)
        return;
    m_lastFocusRequest = request;
    QTimer::singleShot(0, m_view, [view = m_view] {
        if (view->isVisible())
            view->setFocus(Qt::OtherFocusReason);
        view->moveCursor(QTextCursor::End);
    });
}

void MarkdownTextView::setAccent(const RGBA& accent) {
    m_view->setCaretColor(accent);
}

void MarkdownTextView::setCodeColor(const RGBA& colour) {
    QScopedValueRollback replacing(m_replacing, true);
    m_highlighter->setCodeColor(colour);
}
