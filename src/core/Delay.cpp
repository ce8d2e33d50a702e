#include <core/Delay.h>

Delay::Delay(QObject* context, std::function<void()> due)
    : m_timer(&SharedTimer::instance()), m_context(context), m_due(std::move(due)) {}

Delay::~Delay() {
    // The shared timer may go first, with the application at exit.
    if (m_timer)
        m_timer->cancel(this);
}

void Delay::start(int ms) {
    if (m_timer)
        m_timer->at(this, m_context, SharedTimer::now() + ms / 1000.0, m_due);
}

void Delay::stop() {
    if (m_timer)
        m_timer->cancel(this);
}

bool Delay::isActive() const {
    return m_timer && m_timer->dueAt(this).has_value();
}
