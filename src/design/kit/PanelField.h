#pragma once

#include <design/motion/Animated.h>

#include <QWidget>

#include <functional>

class QLineEdit;

// The single-line text field of the panels (a password field when `secure`). The caller owns
// the text: it sets it with setText and hears every other change through textChanged, once:
// typing, pasting, undo, and text that assistive technology puts in. Return runs onSubmit.
// The placeholder is also the field's accessible name.
class PanelField : public QWidget {
    Q_OBJECT
public:
    struct Fields {
        QString placeholder;
        bool secure = false;
        bool monospacedDigits = false;
        std::function<void()> onSubmit;
    };

    explicit PanelField(Fields fields, QWidget* parent = nullptr);
    explicit PanelField(const QString& placeholder, bool secure = false, QWidget* parent = nullptr);

    // Run when Return is pressed in the field; one installer, a second call replaces it.
    void setOnSubmit(std::function<void()> onSubmit) { m_fields.onSubmit = std::move(onSubmit); }

    QString text() const;
    // Not reported through textChanged.
    void setText(const QString& text);
    void setPlaceholder(const QString& placeholder);
    QLineEdit* lineEdit() const { return m_edit; }

    // What is wrong with the text, for assistive technology: the field's description, read
    // with its name and role whenever the field is met; empty when nothing is.
    void setError(const QString& message);
    QString error() const;

    bool isFocused() const { return m_focused; }
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setFocused(bool focused);

    Fields m_fields;
    QLineEdit* m_edit;
    bool m_settingText = false;
    bool m_focused = false;
    bool m_hovering = false;
    Animated<double> m_focusLevel{0.0, this};
    Animated<double> m_hoverLevel{0.0, this};
};
