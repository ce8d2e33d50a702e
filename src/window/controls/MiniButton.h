#pragma once

#include <window/controls/ControlLabel.h>

#include <design/kit/Pressable.h>

// A 32-point round button of the small timer rows: the label alone at rest, on a light
// circle while hovered, bright while hovered or `on`; it shrinks a little while pressed.
class MiniButton : public Pressable {
    Q_OBJECT
public:
    MiniButton(const QString& name, ControlLabel label, std::function<void()> action,
               bool on = false, double tipGap = 15, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    const ControlLabel& label() const { return m_label; }
    void setLabel(ControlLabel label);
    double tipGap() const { return m_tipGap; }
    // Drawn (and taking clicks) this much smaller, for controls squeezed into a tiny window.
    void setViewScale(double scale);
    double viewScale() const { return m_viewScale; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath focusRingShape() const override;

private:
    QString m_name;
    ControlLabel m_label;
    bool m_on;
    double m_tipGap;
    double m_viewScale = 1;
};
