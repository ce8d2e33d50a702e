#pragma once

#include <design/icons/Lucide.h>
#include <design/kit/Pressable.h>

// The minus or plus button of a number field. While the step would leave the range it is
// disabled: dimmed, without its tooltip, deaf to clicks.
class StepButton : public Pressable {
    Q_OBJECT
public:
    StepButton(Lucide icon, const QString& name, bool disabled, std::function<void()> action,
               QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setDisabled(bool disabled);

    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide m_icon;
    QString m_name;
};
