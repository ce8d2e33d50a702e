/*
 * Mirrors the platform's motion setting through a callback that signals only when the value
 * differs, and clears that callback on destruction.
 */
#include <design/motion/ReduceMotion.h>

#include <platform/MotionSetting.h>

ReduceMotion::ReduceMotion(std::unique_ptr<MotionSetting> source, QObject* parent)
    : QObject(parent), m_source(std::move(source)) {
    m_source->setOnChange([this](bool reduced) {
        if (reduced == m_enabled)
            return;
        m_enabled = reduced;
        Q_EMIT enabledChanged(reduced);
    });
}

ReduceMotion::~ReduceMotion() {
    m_source->setOnChange({});
}
