#include <core/StateWriter.h>

#include <core/AtomicFile.h>
#include <core/ModelJson.h>

#include <utility>

StateWriter::StateWriter(const QString& path, bool setAsideFirst,
                         std::function<void()> outcomeReady)
    : m_path(path), m_outcomeReady(std::move(outcomeReady)), m_setAsideFirst(setAsideFirst),
      m_thread([this] { run(); }) {}

StateWriter::~StateWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void StateWriter::write(Snapshot snapshot) {
    {
        const std::lock_guard lock(m_mutex);
        // The copy it replaces is released here, on the caller's thread, outside any write.
        m_waiting = std::move(snapshot);
    }
    m_wake.notify_one();
}

void StateWriter::waitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_waiting && !m_writing; });
}

QList<StateWriter::Outcome> StateWriter::takeOutcomes() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_outcomes, {});
}

void StateWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_waiting || m_stopping; });
        if (!m_waiting)
            return;
        Snapshot snapshot = std::move(*m_waiting);
        m_waiting.reset();
        m_writing = true;
        lock.unlock();
        const Outcome outcome = writeOne(std::move(snapshot));
        lock.lock();
        m_outcomes.append(outcome);
        lock.unlock();
        // The write counts as running until it has been told, so that whoever waits for
        // idle finds every outcome's news already sent.
        m_outcomeReady();
        lock.lock();
        m_writing = false;
        if (!m_waiting)
            m_idle.notify_all();
    }
}

StateWriter::Outcome StateWriter::writeOne(Snapshot snapshot) {
    const auto bytes = ModelJson::writeState(snapshot.settings, snapshot.timer, snapshot.notes,
                                             snapshot.tasks, snapshot.log);
    // Let go of the lists before the slow part, the disk: while this copy shares them, the
    // store's next keystroke would have to copy all 10,000 notes to change one.
    snapshot = Snapshot();
    if (!bytes)
        return {Outcome::Kind::NotEncoded, {}};
    QString error;
    if (m_setAsideFirst) {
        if (!AtomicFile::setAsideIfThere(m_path, &error))
            return {Outcome::Kind::Failed, error};
        m_setAsideFirst = false;
    }
    if (!AtomicFile::write(m_path, *bytes, AtomicFile::privateMode, &error))
        return {Outcome::Kind::Failed, error};
    return {Outcome::Kind::Written, {}};
}
