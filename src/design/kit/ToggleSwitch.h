#pragma once

#include <design/kit/Pressable.h>

// The on/off switch of the settings rows. The caller owns the value: setOn writes it, a click
// flips it and isOnChanged tells the caller. It shows no text; `label` names it.
class ToggleSwitch : public Pressable {
    Q_OBJECT
public:
    ToggleSwitch(const QString& label, bool isOn, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    bool isOn() const { return m_on; }
    void setOn(bool on);

    QSize sizeHint() const override { return {34, 20}; }

Q_SIGNALS:
    void isOnChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_label;
    bool m_on;
    Animated<double> m_onLevel;
};
