/*
 * Builds a settings row with a preview button and one segment for each alert style, and shows the
 * current value on them. A click on a segment only reports its id through onChange; the mark moves
 * when the owner calls setValue, which does not report back. The constructor and setValue both end
 * in showValue, which marks the segment and shows or hides the preview button.
 */
#include <panels/AlertRow.h>

#include <panels/ChoiceButton.h>
#include <panels/InsetWell.h>

#include <design/Theme.h>
#include <design/access/AccessibleRole.h>
#include <design/kit/ChoiceGroup.h>
#include <design/kit/PanelAct.h>

#include <QHBoxLayout>

const QList<AlertRow::Option>& AlertRow::options() {
    // Built on the first call and kept, so the labels stay in the language in force then. The
    // segments follow this order.
    static const QList<Option> list{
        {QStringLiteral("off"), tr("Off")},
        {QStringLiteral("banner"), tr("Banner")},
        {QStringLiteral("fullscreen"), tr("Full screen")},
    };
    return list;
}

AlertRow::AlertRow(const QString& value, std::function<void(const QString&)> onChange,
                   std::function<void()> onPreview, QWidget* parent)
    : PanelRow(tr("Session end alert"), tr("Leaves by itself. Your break starts either way."),
               false, new QWidget, parent) {
    QWidget* controls = trailing();
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    PanelAct::Fields preview;
    preview.icon = Lucide::play;
    preview.name = tr("Preview session end alert");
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
    ChoiceButton::Look look;
    look.font = Theme::ui(12);
    look.selectedFont = Theme::ui(12, QFont::DemiBold);
    for (const Option& option : options()) {
        // Choosing the selected segment again reports it again.
        auto* segment = new ChoiceButton(
            option.label, look,
            [onChange, id = option.id] {
                if (onChange)
                    onChange(id);
            },
            well);
        choices->addWidget(segment);
        m_segments.append(segment);
    }
    row->addWidget(well);
    AccessibleRole::set(well, QAccessible::Grouping);
    well->setAccessibleName(tr("Session end alert"));
    new ChoiceGroup({m_segments.cbegin(), m_segments.cend()}, int(m_segments.size()),
                    ChoiceGroup::Arrows::choose, this);
    // Stored directly, since setValue would skip showValue for a value equal to the one m_value
    // starts with.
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
    // Segment i stands for option i, as the constructor adds them in that order. For "banner" the
    // preview shows and the second segment is selected; an id outside the list selects none but
    // still shows the preview.
    m_preview->setVisible(m_value != QLatin1String("off"));
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setSelected(options()[i].id == m_value);
}
