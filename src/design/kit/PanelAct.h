#pragma once

#include <design/icons/Lucide.h>
#include <design/kit/Pressable.h>

// A square icon button of the panels, named by a tooltip below it. `on` shows it highlighted
// (as if hovered) and keeps the tooltip away while it is.
class PanelAct : public Pressable {
    Q_OBJECT
public:
    struct Fields {
        Lucide icon = Lucide::x;
        QString name;
        double size = 15;
        double stroke = 1.75;
        bool filled = false;
        bool on = false;
        Qt::Alignment tipAlign = Qt::AlignRight;
        std::function<void()> action;
    };

    explicit PanelAct(Fields fields, QWidget* parent = nullptr);
    PanelAct(Lucide icon, const QString& name, std::function<void()> action,
             QWidget* parent = nullptr);

    const Fields& fields() const { return m_fields; }
    // Setters return the action, so a caller can chain them after construction.
    PanelAct& setIcon(Lucide icon, double size = 15, double stroke = 1.75, bool filled = false);
    PanelAct& setOn(bool on);
    // The tooltip and accessible name.
    PanelAct& setName(const QString& name);
    // What assistive technology reads instead of the tooltip, where the action needs more
    // words out of sight ("Options for Write report"); the tooltip again when empty.
    PanelAct& setFullName(const QString& fullName);
    PanelAct& setTipAlign(Qt::Alignment align);

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void installTip();

    Fields m_fields;
    QString m_fullName;
};
