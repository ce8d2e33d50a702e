/*
 * Edits one colour in two ways, by swatch or by typing, and keeps the typed draft apart from the
 * stored value. Both ways end in commit, which calls the owner's callback and leaves m_value
 * alone. The owner stores the colour and returns it through setValue, the one place after
 * construction where m_value changes and the swatches are marked again. The caption, the dot and
 * the box's border follow the draft, so they answer to typing before anything is stored.
 */
#include <panels/HexInput.h>

#include <panels/FieldBox.h>
#include <panels/PresetSwatch.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/AccessibleRole.h>
#include <design/kit/ChoiceGroup.h>
#include <design/kit/PanelText.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace {

// The border of a field whose text is not a colour yet.
constexpr RGBA warning{1.0, 138 / 255.0, 122 / 255.0, 0.75};

// The stored colour as the field shows it: without "#", in lower case.
QString normalised(const QString& value) {
    // Nothing is validated here: a stored "red" shows as "red", and draftValid then turns it down.
    QString text = value;
    text.remove(QLatin1Char('#'));
    return text.toLower();
}

// Only ASCII hex digits count: a colour of other digits would be stored and synced but never
// read back.
bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The dot before the field, in the colour the field holds.
class ColourDot : public QWidget {
public:
    explicit ColourDot(std::function<RGBA()> colour, QWidget* parent)
        : QWidget(parent), m_colour(std::move(colour)) {
        setFixedSize(8, 8);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(m_colour()));
        p.drawEllipse(QRectF(0, 0, 8, 8));
    }

private:
    std::function<RGBA()> m_colour;
};

} // namespace

HexInput::HexInput(const QString& label, const QString& value, const QList<Preset>& presets,
                   std::function<void(const QString&)> onChange, QWidget* parent)
    : PanelRow(label, tr(invalidCaption), false, new QWidget, parent), m_value(value),
      m_onChange(std::move(onChange)) {
    QWidget* trailingView = trailing();
    // The swatches and the field are one group, named as the row, so a screen reader says
    // which colour they set as the keyboard enters them.
    AccessibleRole::set(trailingView, QAccessible::Grouping);
    trailingView->setAccessibleName(label);
    auto* row = new QHBoxLayout(trailingView);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(9);
    for (const Preset& preset : presets) {
        // The comparison includes the "#", so a preset has to be written as "#" and lower-case
        // digits to be marked. The handler copies the hex, as the presets list need not outlive
        // the constructor.
        auto* swatch = new PresetSwatch(
            preset, preset.hex == value.toLower(), [this, hex = preset.hex] { commit(hex); },
            trailingView);
        swatches->addWidget(swatch);
        m_swatches.append(swatch);
    }
    row->addLayout(swatches);
    new ChoiceGroup({m_swatches.cbegin(), m_swatches.cend()}, int(m_swatches.size()),
                    ChoiceGroup::Arrows::choose, this);

    m_box = new FieldBox(
        7,
        [this](bool focused, bool hovering) {
            // Runs when the box paints, after m_box has been assigned; draftValid reads the text
            // through it. The warning border wins over the focus border, and hovering brightens
            // the box just while the draft is valid.
            const bool valid = draftValid();
            FieldBox::Look look;
            look.fill = focused || (hovering && valid) ? Theme::fillFocus : Theme::fillInset;
            look.border = !valid ? warning : (focused ? Theme::strokeFocus : RGBA::clear());
            return look;
        },
        trailingView);
    m_box->setFixedHeight(28);
    auto* box = new QHBoxLayout(m_box);
    box->setContentsMargins(8, 0, 8, 0);
    box->setSpacing(6);
    m_dot = new ColourDot(
        [this] {
            // Follows a complete draft at once. With an incomplete one it falls back to the stored
            // colour, and to white if that cannot be read either.
            if (draftValid())
                return *RGBA::fromHex(draft());
            return RGBA::fromHex(m_value).value_or(RGBA::white());
        },
        m_box);
    box->addWidget(m_dot);
    // The "#" and the digits sit together.
    auto* text = new QHBoxLayout;
    text->setSpacing(0);
    text->addWidget(new PanelText(QStringLiteral("#"), Theme::mono(12), Theme::ink3, m_box), 0,
                    Qt::AlignVCenter);
    QLineEdit* field = m_box->edit();
    field->setFont(Theme::mono(12));
    field->setTextMargins(0, 0, 0, 0);
    field->setFixedWidth(46);
    field->setAccessibleName(label + tr(" hex value"));
    text->addWidget(field);
    box->addLayout(text);
    row->addWidget(m_box);

    // textEdited reports the user's edits and not setText, so filling the field from code cannot
    // start a commit.
    connect(field, &QLineEdit::textEdited, this, &HexInput::edited);
    // Comes last because it refreshes the caption, the dot and the box, which must all exist by
    // now.
    setDraft(normalised(value));
}

QLineEdit* HexInput::edit() const {
    return m_box->edit();
}

QString HexInput::draft() const {
    return edit()->text();
}

bool HexInput::draftValid() const {
    const QString text = draft();
    // The length is tested as well, so six characters are required whatever other forms fromHex
    // may read.
    return text.size() == 6 && RGBA::fromHex(text).has_value();
}

void HexInput::setDraft(const QString& text) {
    if (edit()->text() != text)
        edit()->setText(text);
    // Runs even when the text was the same: a row built with an empty value matches the empty
    // field, yet its caption still has to appear.
    draftChanged();
}

void HexInput::draftChanged() {
    captionText()->setVisible(!draftValid());
    m_dot->update();
    m_box->update();
}

// Filters what was typed or pasted, then commits if six digits are there. A pasted "#FF7361"
// becomes "ff7361"; if "#FF7361" is already stored, the comparison in lower case finds no change
// and nothing is committed.
void HexInput::edited(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (digits.size() == 6)
            break;
        if (isHexDigit(c))
            digits += c.toLower();
    }
    if (digits != text) {
        // Read before setDraft, since setting the text moves the cursor to the end. After pasting
        // "#FF7361" the cursor is at 7 and is brought back to 6.
        const int cursor = std::min<int>(edit()->cursorPosition(), int(digits.size()));
        setDraft(digits);
        edit()->setCursorPosition(cursor);
    } else {
        draftChanged();
    }
    const QString hex = QLatin1Char('#') + digits;
    if (digits.size() == 6 && hex != m_value.toLower())
        commit(hex);
}

void HexInput::commit(const QString& hex) {
    if (m_onChange) {
        // The copy keeps the function alive while it runs, even if the change it makes takes this
        // row away. No member is touched after the call.
        const std::function<void(const QString&)> change = m_onChange;
        change(hex);
    }
}

void HexInput::setValue(const QString& value) {
    // An unchanged value returns before the draft is looked at, so a half-typed "ff7" survives
    // when the owner refreshes its rows for some other reason.
    if (value == m_value)
        return;
    m_value = value;
    const QString lower = value.toLower();
    for (PresetSwatch* swatch : m_swatches)
        swatch->setSelected(swatch->preset().hex == lower);
    // When typing has just produced this colour the text already matches and is not set again,
    // which leaves the insertion point in place.
    const QString text = normalised(value);
    if (text != draft())
        setDraft(text);
    else
        draftChanged();
}
