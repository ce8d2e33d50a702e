#pragma once

#include <Pressable.h>

class Chevron;

// The row that opens and closes the history: a chevron, "Previous notes" and the number of
// earlier notes, across the width the section leaves it.
class HistoryHeader : public Pressable {
    Q_OBJECT
public:
    explicit HistoryHeader(std::function<void()> action, QWidget* parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const;
    void setCount(qsizetype count);
    qsizetype count() const { return m_count; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void stateChanged() override;

private:
    Chevron* m_chevron;
    qsizetype m_count = 0;
};
