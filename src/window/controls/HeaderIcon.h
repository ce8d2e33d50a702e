#pragma once

#include <design/icons/Lucide.h>
#include <design/kit/Pressable.h>

class LocalPrefs;

// The square icon button of the window's header, named by a tooltip below it that lines up
// with its trailing edge. `on` gives it the active look: bright icon on the hover fill.
class HeaderIcon : public Pressable {
    Q_OBJECT
public:
    HeaderIcon(Lucide icon, const QString& name, bool on, bool filled, std::function<void()> action,
               QWidget* parent = nullptr);

    // The header's two buttons, wired to the preferences: pin on top (active, filled and
    // named "Unpin from top" while the window floats) and the compact window.
    static HeaderIcon* pin(LocalPrefs& prefs, QWidget* parent = nullptr);
    static HeaderIcon* compactWindow(LocalPrefs& prefs, QWidget* parent = nullptr);

    Lucide icon() const { return m_icon; }
    QString name() const { return m_name; }
    void setName(const QString& name);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    bool isFilled() const { return m_filled; }
    void setFilled(bool filled);

    QSize sizeHint() const override { return {32, 32}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide m_icon;
    QString m_name;
    bool m_on;
    bool m_filled;
};
