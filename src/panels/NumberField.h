#pragma once

#include <design/kit/PanelRow.h>

#include <functional>
#include <optional>

class FieldBox;
class QLabel;
class QLineEdit;
class StepButton;

// A labelled whole number in a closed range, with minus and plus steppers for the pointer
// (the keyboard steps it with Up and Down). Every edit that leaves a number commits it at
// once, clamped into the range; the caller writes it and hands it back through setValue. Only
// digits can be typed. Return and leaving the field show the committed value again, so text
// that is no number never stays behind.
class NumberField : public PanelRow {
    Q_OBJECT
public:
    struct Range {
        qint64 lower;
        qint64 upper;
        qint64 clamp(qint64 v) const { return v < lower ? lower : (v > upper ? upper : v); }
    };

    NumberField(const QString& label, const std::optional<QString>& caption,
                const std::optional<QString>& unit, bool first, qint64 value, Range range,
                std::function<void(qint64)> onChange, QWidget* parent = nullptr);
    ~NumberField() override;

    qint64 value() const { return m_value; }
    // The committed value, as the caller holds it now.
    void setValue(qint64 value);

    // The text being edited.
    QString draft() const;
    QLineEdit* edit() const;
    FieldBox* box() const { return m_box; }
    StepButton* decrease() const { return m_decrease; }
    StepButton* increase() const { return m_increase; }

private:
    void edited(const QString& text);
    void setDraft(const QString& text);
    void restoreDraft();
    void commit(qint64 value);
    void updateSteppers();

    qint64 m_value;
    Range m_range;
    std::function<void(qint64)> m_onChange;
    FieldBox* m_box;
    StepButton* m_decrease;
    StepButton* m_increase;
};
