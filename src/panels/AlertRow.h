#pragma once

#include <design/kit/PanelRow.h>

#include <functional>

class PanelAct;
class ChoiceButton;

// How the end of a focus session is shown: off, a banner or the full screen, as three
// segments, with a button that previews the stored style (not while it is off).
class AlertRow : public PanelRow {
    Q_OBJECT
public:
    struct Option {
        QString id;
        QString label;
    };
    static const QList<Option>& options();

    AlertRow(const QString& value, std::function<void(const QString&)> onChange,
             std::function<void()> onPreview, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value);

    PanelAct* previewAct() const { return m_preview; }
    QList<ChoiceButton*> segments() const { return m_segments; }

private:
    void showValue();

    QString m_value;
    PanelAct* m_preview;
    QList<ChoiceButton*> m_segments;
};
