#pragma once

#include <QWidget>

#include <optional>

class PanelText;

// One labelled row of a settings-style list: the label (and an optional caption under it) on
// the left, wrapping as needed, and a control at its natural width on the right. Rows after
// the first of a group get a separator line over their top edge.
class PanelRow : public QWidget {
    Q_OBJECT
public:
    PanelRow(const QString& label, const std::optional<QString>& caption, bool first,
             QWidget* trailing, QWidget* parent = nullptr);

    PanelText* labelText() const { return m_label; }
    PanelText* captionText() const { return m_caption; }
    QWidget* trailing() const { return m_trailing; }
    bool isFirst() const { return m_first; }

    static constexpr int minimumRowHeight = 40;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelText* m_label;
    PanelText* m_caption = nullptr;
    QWidget* m_trailing;
    bool m_first;
};
