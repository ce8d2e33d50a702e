#pragma once

#include <QRegion>
#include <QWidget>

// A view shown in an alert panel. Where no compositor runs, translucent windows paint black,
// so the view is told to draw opaque and its window is shaped to what it draws: the desktop
// stays visible around it.
class AlertView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    void setTranslucent(bool value);
    bool translucent() const { return m_translucent; }

    // The area the view draws opaque, in its own coordinates; empty when it draws nothing.
    virtual QRegion opaqueShape() const { return rect(); }

    // What a screen reader says as the alert appears: a title, and the words that go with it
    // read fresh (the countdown in words, not digits). A view without a title is decoration.
    virtual QString spokenTitle() const { return {}; }
    virtual QString spokenText() const { return {}; }

protected:
    // Shapes the window after opaqueShape(), and hides it while that is empty (an empty mask
    // would show the whole window). Does nothing while translucent.
    void updateShape();
    void showEvent(QShowEvent* event) override;

private:
    bool m_translucent = true;
    bool m_shown = false;
};
