#pragma once

#include <design/motion/Animated.h>

#include <QString>
#include <QWidget>

// The line above the note box: one line of text in the accent colour at the foot of a frame at
// least 24 points high. A new text cross-fades with the old one.
class NoteCaption : public QWidget {
    Q_OBJECT
public:
    static constexpr double minHeight = 24;
    static constexpr double fadeSeconds = 0.3;

    explicit NoteCaption(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // How far the fade to the current text has come: 0 just after a change, 1 at rest.
    double fade() const { return m_fade.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    QString m_previous;
    Animated<double> m_fade{1.0, this};
};
