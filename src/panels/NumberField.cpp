#include <panels/NumberField.h>

#include <panels/FieldBox.h>
#include <panels/InsetWell.h>
#include <panels/StepButton.h>

#include <design/Theme.h>
#include <design/access/FocusOrder.h>
#include <design/kit/CaretEdit.h>
#include <design/kit/PanelText.h>

#include <QHBoxLayout>
#include <QLineEdit>

namespace {

// Keeps the characters that are numbers of any script (as typed or pasted), and says where
// the cursor lands among them.
QString numbersOnly(const QString& text, int cursor, int* newCursor) {
    QString kept;
    int keptBeforeCursor = 0;
    for (qsizetype at = 0; at < text.size();) {
        // Whole code points: a number outside the basic plane is a surrogate pair.
        const qsizetype length =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        const char32_t c = length == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1])
                                       : char32_t(text[at].unicode());
        if (QChar::isNumber(c)) {
            kept += QStringView(text).mid(at, length);
            if (at < cursor)
                keptBeforeCursor += int(length);
        }
        at += length;
    }
    *newCursor = keptBeforeCursor;
    return kept;
}

// Only ASCII digits make a number here; numerals of other scripts and numbers too large for
// 64 bits give nothing.
std::optional<qint64> parseDecimal(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok ? std::optional(v) : std::nullopt;
}

} // namespace

NumberField::NumberField(const QString& label, const std::optional<QString>& caption,
                         const std::optional<QString>& unit, bool first, qint64 value, Range range,
                         std::function<void(qint64)> onChange, QWidget* parent)
    : PanelRow(label, caption, first, new InsetWell(7), parent), m_value(value), m_range(range),
      m_onChange(std::move(onChange)) {
    QWidget* well = trailing();
    auto* row = new QHBoxLayout(well);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);

    const QString lower = label.toLower();
    m_decrease = new StepButton(
        Lucide::minus, tr("Decrease ") + lower, false,
        [this] { commit(m_range.clamp(m_value - 1)); }, well);

    m_box = new FieldBox(
        5,
        [](bool focused, bool hovering) {
            return FieldBox::Look{
                focused ? Theme::fillFocus : RGBA::white(hovering ? 0.05 : 0.0),
                focused ? Theme::strokeFocus : RGBA::clear(),
            };
        },
        well);
    m_box->setFixedHeight(24);
    m_box->setMinimumWidth(58);
    // Read as a spin button, stepped with Up and Down: the buttons beside it are for the
    // pointer.
    m_box->caretEdit()->setSpin({m_range.lower, m_range.upper, [this] { return m_value; },
                                 [this](qint64 v) { commit(m_range.clamp(v)); }});
    auto* inner = new QHBoxLayout(m_box);
    inner->setContentsMargins(3, 0, 3, 0);
    inner->setSpacing(4);
    inner->addStretch(1);
    QLineEdit* field = m_box->edit();
    field->setFont(Theme::ui(12.5));
    field->setAlignment(unit ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    field->setTextMargins(0, 0, 0, 0);
    field->setContentsMargins(0, 0, 0, 0);
    field->setAccessibleName(unit == QStringLiteral("min") ? label + QStringLiteral(", minutes")
                                                           : label);
    inner->addWidget(field);
    if (unit) {
        inner->addWidget(new PanelText(*unit, Theme::ui(12.5), Theme::ink, m_box), 0,
                         Qt::AlignVCenter);
    }
    inner->addStretch(1);

    m_increase = new StepButton(
        Lucide::plus, tr("Increase ") + lower, false,
        [this] { commit(m_range.clamp(m_value + 1)); }, well);
    row->addWidget(m_decrease);
    row->addWidget(m_box);
    row->addWidget(m_increase);
    // The keyboard steps the number on the field itself, with Up and Down, where a screen
    // reader speaks each new value; a Tab stop on a stepper would change it unheard.
    setOutOfTabOrder(m_decrease, true);
    setOutOfTabOrder(m_increase, true);

    connect(field, &QLineEdit::textEdited, this, &NumberField::edited);
    connect(field, &QLineEdit::returnPressed, this, &NumberField::restoreDraft);
    connect(m_box, &FieldBox::focusChanged, this, [this](bool focused) {
        if (!focused)
            restoreDraft();
    });
    setDraft(QString::number(m_value));
    updateSteppers();
}

NumberField::~NumberField() {
    // Going away takes the keyboard focus from the field; that focus loss must not reach
    // this row, which is no longer whole by then.
    disconnect(m_box, nullptr, this, nullptr);
}

QLineEdit* NumberField::edit() const {
    return m_box->edit();
}

QString NumberField::draft() const {
    return edit()->text();
}

void NumberField::setDraft(const QString& text) {
    QLineEdit* field = edit();
    if (field->text() != text)
        field->setText(text);
    // The field is as wide as its text, so the box grows with long numbers.
    field->setFixedWidth(int(std::max<qsizetype>(text.size(), 1)) * 8 + 2);
}

void NumberField::restoreDraft() {
    setDraft(QString::number(m_value));
}

void NumberField::edited(const QString& text) {
    QLineEdit* field = edit();
    int cursor = 0;
    const QString digits = numbersOnly(text, field->cursorPosition(), &cursor);
    setDraft(digits);
    if (digits != text)
        field->setCursorPosition(cursor);
    const std::optional<qint64> number = parseDecimal(digits);
    if (!number)
        return;
    const qint64 clamped = m_range.clamp(*number);
    if (clamped != m_value)
        commit(clamped);
    // A number outside the range turns into the bound it was clamped to at once, also when
    // that bound was the value already.
    if (clamped != *number)
        setDraft(QString::number(clamped));
}

void NumberField::commit(qint64 value) {
    if (m_onChange) {
        const std::function<void(qint64)> change = m_onChange;
        change(value);
    }
}

void NumberField::setValue(qint64 value) {
    const bool changed = value != m_value;
    m_value = value;
    updateSteppers();
    if (!changed)
        return;
    m_box->caretEdit()->tellValue();
    // While typing, a text that already says the number stays as typed ("07" for 7).
    if (m_box->isFocused() && parseDecimal(draft()) == value)
        return;
    restoreDraft();
}

void NumberField::updateSteppers() {
    m_decrease->setDisabled(m_value <= m_range.lower);
    m_increase->setDisabled(m_value >= m_range.upper);
}
