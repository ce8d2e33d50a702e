#pragma once

#include <QWidget>

#include <functional>

class Brand;
class HeaderIcon;
class LocalPrefs;
class SignupPill;

// The row along the top of an ordinary window: the brand, clear of the window's own buttons
// at the left, and at the right the "Sign up" pill (while nobody is signed in) and the
// pin-on-top and compact-window buttons, clear of the corner where the side panel's pin
// sits while no panel is open.
class RegularHeader : public QWidget {
    Q_OBJECT
public:
    explicit RegularHeader(LocalPrefs& prefs, std::function<void()> signUp = {},
                           QWidget* parent = nullptr);

    static constexpr int brandInset = 72; // the window's close, minimise and zoom buttons
    static constexpr int pinRoom = 38;    // the side panel's pin button
    static constexpr int sideInset = 22;
    static constexpr int topInset = 20;
    static constexpr int spacing = 6;
    static constexpr int pillEndInset = 2;

    Brand* brand() const { return m_brand; }
    HeaderIcon* pinButton() const { return m_pin; }
    HeaderIcon* compactButton() const { return m_compact; }
    SignupPill* signupPill() const { return m_signup; }

    // The pill shows only while someone could sign up.
    void setCanSignUp(bool can);
    // With a panel open the pin button sits over the sidebar, so the row reaches the corner.
    void setPanelOpen(bool open);
    // How far the row stays clear of the right edge, beyond the side inset.
    int rightInset() const { return m_panelOpen ? 0 : pinRoom; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    Brand* m_brand;
    SignupPill* m_signup;
    HeaderIcon* m_pin;
    HeaderIcon* m_compact;
    bool m_panelOpen = false;
};
