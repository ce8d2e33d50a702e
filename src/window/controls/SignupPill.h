#pragma once

#include <design/kit/Pressable.h>

// The "Sign up" pill in the header of an ordinary window, shown while nobody is signed in.
class SignupPill : public Pressable {
    Q_OBJECT
public:
    explicit SignupPill(std::function<void()> action, QWidget* parent = nullptr);

    static QString text() { return tr("Sign up"); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
