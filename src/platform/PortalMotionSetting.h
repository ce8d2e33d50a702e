#pragma once

#include <platform/MotionSetting.h>

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <optional>

// Reads "reduce motion" from the desktop portal's settings: the appearance key reduced-motion
// where the portal has it, else GNOME's enable-animations, and follows both. With no portal on
// the bus the preference stays off. Every answer is asynchronous; nothing blocks.
class PortalMotionSetting : public QObject, public MotionSetting {
    Q_OBJECT
public:
    explicit PortalMotionSetting(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);

    void setOnChange(std::function<void(bool reduced)> onChange) override;

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key, bool oldMethod);
    void take(const QString& group, const QString& key, const QVariant& value);
    void report();

    QDBusConnection m_bus;
    std::function<void(bool)> m_onChange;
    std::optional<bool> m_appearance; // reduced-motion, when the portal has it
    std::optional<bool> m_gnome;      // !enable-animations
    bool m_reported = false;
};
