#pragma once

#include <QWidget>

// One of the statistics panel's figures for today: a large number over a short label, on an
// inset tile.
class StatTile : public QWidget {
    Q_OBJECT
public:
    explicit StatTile(QWidget* parent = nullptr);

    void set(qint64 value, const QString& label);
    QString valueText() const { return m_value; }
    QString label() const { return m_label; }
    // 38 points, or 30 once the number takes four characters or more.
    double valueSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_value;
    QString m_label;
};
