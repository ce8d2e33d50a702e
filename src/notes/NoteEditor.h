#pragma once

#include <core/RGBA.h>

#include <QString>
#include <QWidget>

class MarkdownTextView;
class NoteBox;
class NoteCaption;
class QHBoxLayout;

// The framed note of the work panel: a caption in the accent colour, a 200-point box with the
// live-styled text (and a placeholder while the text is empty) and, when asked for, a row of
// actions at the trailing edge under the box.
//
// The editor holds the live text: the owner hears each edit through textEdited, and hands in
// text that was not typed here (another note, a line added elsewhere) with setText. The box
// reaches `outset` points past the column of the caption and the actions
// on each side, so the owner lays the editor out that much wider than its column.
class NoteEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int outset = 6;

    struct Fields {
        QString label;
        QString text;
        qint64 focusRequest = 0;
        RGBA codeColor;
        bool showActions = false;
    };

    // `actions` fills the actions row; the editor takes it over.
    explicit NoteEditor(const Fields& fields, QWidget* actions = nullptr,
                        QWidget* parent = nullptr);

    // A new caption fades in over the old one.
    void setLabel(const QString& label);
    void setText(const QString& text);
    // A new value focuses the text with the caret at the end.
    void setFocusRequest(qint64 request);
    void setCodeColor(const RGBA& colour);
    void setShowActions(bool show);
    // Replaces the content of the actions row; the old content is deleted.
    void setActions(QWidget* actions);

    QString text() const;
    bool isFocused() const;
    bool isHovering() const;
    bool showsActions() const { return m_showActions; }

    NoteCaption* caption() const { return m_caption; }
    NoteBox* box() const { return m_box; }
    MarkdownTextView* textView() const { return m_textView; }
    QWidget* actionsRow() const { return m_actionsRow; }

Q_SIGNALS:
    void textEdited(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool m_showActions;
    NoteCaption* m_caption;
    MarkdownTextView* m_textView;
    NoteBox* m_box;
    QWidget* m_actionsRow;
    QHBoxLayout* m_actionsLayout;
    QWidget* m_actions = nullptr;
};
