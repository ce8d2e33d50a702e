#pragma once

#include <Pressable.h>

class Chevron;

// The control under a long priorities list that unfolds it ("2 more") or folds it again
// ("Show fewer"), with a chevron that turns over while unfolded.
class FoldControl : public Pressable {
    Q_OBJECT
public:
    explicit FoldControl(std::function<void()> action, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    bool isOpen() const;
    void set(const QString& label, bool open);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void stateChanged() override;

private:
    QString m_label;
    Chevron* m_chevron;
};
