#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

// Runs `work` on a worker thread and hands its result to `then` on the main thread, through
// the application object (which outlives every other object), unless `context` is gone by
// then. `work` may only read values it was given: implicitly shared lists and texts are safe
// to read on both threads while the main thread goes on changing its own copies.
template <typename Work, typename Then> void offload(QObject* context, Work work, Then then) {
    using Result = std::invoke_result_t<Work&>;
    QThreadPool::globalInstance()->start(
        [guard = QPointer<QObject>(context), work = std::move(work), then = std::move(then)] {
            auto result = std::make_shared<Result>(work());
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, then, result] {
                    if (guard)
                        then(std::move(*result));
                },
                Qt::QueuedConnection);
        });
}

// Lets go of `value` on a worker thread: the last copy of a large answer freed there costs
// the main thread nothing.
template <typename T> void releaseElsewhere(T value) {
    QThreadPool::globalInstance()->start([held = std::move(value)] {});
}
