#pragma once

#include <platform/WindowOcclusion.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>

// Whether other windows cover an X11 window whole, as the X server reports it (VisibilityNotify).
// Only a screen without a compositor says so: a compositor draws every window from its own copy,
// and the server then calls each one unobscured. Qt does not ask for these events, and resets a
// window's event mask when its flags change, so the watch asks for them again whenever the window
// is shown, exposed or activated, or a property of it changes (a change of flags changes its
// window manager state). A report may be lost meanwhile, so a window whose mask was set afresh
// counts as uncovered until the server says otherwise. Off X11 the window is never reported
// covered.
class X11Occlusion : public QObject, public QAbstractNativeEventFilter, public WindowOcclusion {
    Q_OBJECT
public:
    explicit X11Occlusion(QWindow* window, QObject* parent = nullptr);
    ~X11Occlusion() override;

    bool covered() const override { return m_covered; }
    void setOnChange(std::function<void(bool covered)> onChange) override;
    // Asks the X server again for the window's visibility changes, keeping what Qt asks for.
    void select();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void coveredChanged(bool covered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCovered(bool covered);

    QPointer<QWindow> m_window;
    quint32 m_selectedOn = 0; // the X window the events were last asked for on
    bool m_covered = false;
    std::function<void(bool)> m_onChange;
};
