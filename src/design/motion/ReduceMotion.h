#pragma once

#include <QObject>

#include <memory>

class MotionSetting;

// Whether the user asked the desktop for less motion. Views that follow it (the breathing
// glow, the pulsing colon, the rolling digits, animated scrolling) read enabled() and redraw
// on enabledChanged. Off until the desktop says otherwise.
class ReduceMotion : public QObject {
    Q_OBJECT
public:
    explicit ReduceMotion(std::unique_ptr<MotionSetting> source, QObject* parent = nullptr);
    ~ReduceMotion() override;

    bool enabled() const { return m_enabled; }

Q_SIGNALS:
    void enabledChanged(bool enabled);

private:
    std::unique_ptr<MotionSetting> m_source;
    bool m_enabled = false;
};
