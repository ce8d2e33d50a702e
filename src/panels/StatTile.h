#pragma once

#include <QWidget>

// One of the statistics panel's figures for today: a large number over a short label, on an
// inset tile. It is a Tab stop, so a person without sight can step onto the figure and hear it.
class StatTile : public QWidget {
    Q_OBJECT
public:
    explicit StatTile(QWidget* parent = nullptr);

    // `spoken` is what a screen reader says on reaching the tile: the figure in a sentence.
    void set(qint64 value, const QString& label, const QString& spoken);
    QString valueText() const { return m_value; }
    QString label() const { return m_label; }
    // 38 points, or 30 once the number takes four characters or more.
    double valueSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_value;
    QString m_label;
};
