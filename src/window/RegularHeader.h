#pragma once

#include <QWidget>

class Brand;
class HeaderIcon;
class MacPrefs;

// The row along the top of an ordinary window: the brand, clear of the window's own buttons
// at the left, and the pin-on-top and compact-window buttons at the right, clear of the
// corner where the side panel's pin sits.
class RegularHeader : public QWidget {
    Q_OBJECT
public:
    explicit RegularHeader(MacPrefs& prefs, QWidget* parent = nullptr);

    static constexpr int brandInset = 72; // the window's close, minimise and zoom buttons
    static constexpr int pinRoom = 38;    // the side panel's pin button
    static constexpr int sideInset = 22;
    static constexpr int topInset = 20;
    static constexpr int spacing = 6;

    Brand* brand() const { return m_brand; }
    HeaderIcon* pinButton() const { return m_pin; }
    HeaderIcon* compactButton() const { return m_compact; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    Brand* m_brand;
    HeaderIcon* m_pin;
    HeaderIcon* m_compact;
};
