#include "AlertRow.h"

#include "InsetWell.h"

#include <Accent.h>
#include <PanelAct.h>
#include <Pressable.h>
#include <RGBAColor.h>
#include <Theme.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// One choice of the segmented control; the selected one is filled with the accent.
class Segment : public Pressable {
public:
    Segment(const QString& label, std::function<void()> action, QWidget* parent)
        : Pressable(std::move(action), parent), m_label(label) {
        setAccessibleName(label);
        setFixedHeight(24);
        updateWidth();
    }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) {
        if (selected == m_selected)
            return;
        m_selected = selected;
        updateWidth();
        update();
    }

protected:
    void changeEvent(QEvent* event) override {
        Pressable::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            update(); // the accent
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hovered = isHovered();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 5, 5);
        if (m_selected)
            p.fillPath(shape, toQColor(accentOf(this)));
        else if (hovered)
            p.fillPath(shape, toQColor(Theme::fillHover));
        p.setFont(font());
        p.setPen(toQColor(m_selected ? Theme::onAccent : (hovered ? Theme::ink : Theme::ink2)));
        p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, m_label);
    }

private:
    QFont font() const { return Theme::ui(12, m_selected ? QFont::DemiBold : QFont::Normal); }
    void updateWidth() {
        setFixedWidth(int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_label))) + 16);
    }

    QString m_label;
    bool m_selected = false;
};

} // namespace

const QList<AlertRow::Option>& AlertRow::options() {
    static const QList<Option> list{
        {QStringLiteral("off"), QStringLiteral("Off")},
        {QStringLiteral("banner"), QStringLiteral("Banner")},
        {QStringLiteral("fullscreen"), QStringLiteral("Full screen")},
    };
    return list;
}

AlertRow::AlertRow(const QString& value, std::function<void(const QString&)> onChange,
                   std::function<void()> onPreview, QWidget* parent)
    : PanelRow(QStringLiteral("Session end alert"),
               QStringLiteral("Leaves by itself. Your break starts either way."), false,
               new QWidget, parent) {
    QWidget* controls = trailing();
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    PanelAct::Fields preview;
    preview.icon = Lucide::play;
    preview.name = QStringLiteral("Preview session end alert");
    preview.size = 11;
    preview.stroke = 0;
    preview.filled = true;
    preview.action = std::move(onPreview);
    m_preview = new PanelAct(preview, controls);
    row->addWidget(m_preview);

    auto* well = new InsetWell(7, controls);
    auto* choices = new QHBoxLayout(well);
    choices->setContentsMargins(2, 2, 2, 2);
    choices->setSpacing(2);
    for (const Option& option : options()) {
        // Choosing the selected segment again reports it again.
        auto* segment = new Segment(
            option.label,
            [onChange, id = option.id] {
                if (onChange)
                    onChange(id);
            },
            well);
        choices->addWidget(segment);
        m_segments.append(segment);
    }
    row->addWidget(well);
    m_value = value;
    showValue();
}

void AlertRow::setValue(const QString& value) {
    if (value == m_value)
        return;
    m_value = value;
    showValue();
}

void AlertRow::showValue() {
    m_preview->setVisible(m_value != QLatin1String("off"));
    for (int i = 0; i < m_segments.size(); ++i)
        static_cast<Segment*>(m_segments[i])->setSelected(options()[i].id == m_value);
}
