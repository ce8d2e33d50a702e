#pragma once

#include <panels/Preset.h>

#include <design/kit/PanelRow.h>

#include <functional>

class FieldBox;
class PresetSwatch;
class QLineEdit;

// A labelled accent colour: preset swatches and a six-digit hex field. Only hex digits can be
// typed (at most six, shown in lower case); the colour commits the moment six are there. With
// fewer the row says so and keeps the stored colour.
class HexInput : public PanelRow {
    Q_OBJECT
public:
    HexInput(const QString& label, const QString& value, const QList<Preset>& presets,
             std::function<void(const QString&)> onChange, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    // The colour text as the caller stores it now ("#FF7361" or "#ff7361").
    void setValue(const QString& value);

    // The digits being edited, without "#".
    QString draft() const;
    // The draft is six digits that make a colour.
    bool draftValid() const;
    QLineEdit* edit() const;
    FieldBox* box() const { return m_box; }
    QList<PresetSwatch*> swatches() const { return m_swatches; }

    static constexpr auto invalidCaption = QT_TR_NOOP("Six hex digits.");

private:
    void edited(const QString& text);
    void setDraft(const QString& text);
    void draftChanged();
    void commit(const QString& hex);

    QString m_value;
    std::function<void(const QString&)> m_onChange;
    FieldBox* m_box;
    QWidget* m_dot;
    QList<PresetSwatch*> m_swatches;
};
