#include <panels/SizeFields.h>

#include <panels/FieldBox.h>

#include <design/Theme.h>
#include <design/access/AccessibleRole.h>
#include <design/kit/CaretEdit.h>
#include <design/kit/PanelText.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

SizeFields::SizeFields(Binding width, Binding height, int minWidth, int minHeight, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(field(width, minWidth, tr("Width")));
    row->addWidget(new PanelText(QStringLiteral("\u00D7"), Theme::ui(11.5), Theme::ink3, this), 0,
                   Qt::AlignVCenter);
    row->addWidget(field(height, minHeight, tr("Height")));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    AccessibleRole::set(this, QAccessible::Grouping);
}

void SizeFields::setWindowName(const QString& window) {
    setAccessibleName(window);
    widthEdit()->setAccessibleName(window + QStringLiteral(" width"));
    heightEdit()->setAccessibleName(window + QStringLiteral(" height"));
}

QString SizeFields::shown(double size) {
    // Beyond 2^63 no whole number holds it; such a value can only come from a hand-edited file.
    if (!std::isfinite(size) || std::abs(size) >= 9.2e18)
        return {};
    return QString::number(qint64(std::trunc(size)));
}

std::optional<double> SizeFields::taken(const QString& entry, int min) {
    bool ok = false;
    const qint64 value = entry.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return double(std::clamp<qint64>(value, min, maxSize));
}

FieldBox* SizeFields::field(const Binding& binding, int min, const QString& name) {
    auto* box = new FieldBox(
        7,
        [](bool, bool) {
            return FieldBox::Look{Theme::fillInset, RGBA::clear()};
        },
        this);
    box->setFixedSize(44, 28);
    auto* inner = new QHBoxLayout(box);
    inner->setContentsMargins(2, 0, 2, 0);
    CaretEdit* edit = box->caretEdit();
    // A spin button, stepped with Up and Down from the stored size; a size outside the range
    // steps to the nearest bound, and one that is no number counts as the least.
    edit->setSpin({min, maxSize,
                   [binding, min] {
                       const double size = binding.get();
                       return std::isfinite(size) && std::abs(size) < 9.2e18 ? qint64(size)
                                                                             : qint64(min);
                   },
                   [edit, binding](qint64 size) {
                       binding.set(double(size));
                       edit->setText(shown(binding.get()));
                       edit->tellValue();
                   }});
    edit->setFont(Theme::ui(12.5));
    edit->setAlignment(Qt::AlignCenter);
    edit->setAccessibleName(name);
    // A sign and digits only; the range is applied when the entry is taken, so an entry
    // beyond it is clamped rather than held back as unfinished.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[+-]?[0-9]{0,12}")), edit));
    edit->setText(shown(binding.get()));
    inner->addWidget(edit);
    connect(edit, &QLineEdit::editingFinished, this, [edit, binding, min] {
        if (const std::optional<double> size = taken(edit->text(), min))
            binding.set(*size);
        // The stored size, whether it changed, was clamped, or the entry was no number.
        edit->setText(shown(binding.get()));
    });
    m_fields.append({box, binding});
    return box;
}

void SizeFields::refresh() {
    for (const Field& f : m_fields) {
        // An entry being typed stays until it is taken.
        if (!f.box->isFocused())
            f.box->edit()->setText(shown(f.binding.get()));
    }
}

QLineEdit* SizeFields::widthEdit() const {
    return m_fields.value(0).box->edit();
}

QLineEdit* SizeFields::heightEdit() const {
    return m_fields.value(1).box->edit();
}
