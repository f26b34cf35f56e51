#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <utility>

namespace tivora::MainQueue {

// Runs `work` later on the main thread's event loop (from any thread).
void post(std::function<void()> work);

// Same, but skipped when `context` (a main-thread object) is destroyed before it runs.
void post(QObject* context, std::function<void()> work);

// Runs `work` on the main thread after `delay` (from any thread).
void postAfter(std::chrono::milliseconds delay, std::function<void()> work);
void postAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> work);

// Runs `work` in `context`'s thread: at once when called there, queued otherwise. Dropped when
// `context` is destroyed first.
void invoke(QObject* context, std::function<void()> work);

// Hands `result` to `done` in `context`'s thread (at once when called there). Dropped when there is no
// completion or the context is gone: this is how asynchronous APIs deliver their completions.
template <typename Done, typename Result>
void deliver(const QPointer<QObject>& context, Done done, Result result) {
    if (!done || context.isNull()) {
        return;
    }
    QMetaObject::invokeMethod(
        context.data(),
        [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
        Qt::AutoConnection);
}

// The same from any thread, for work on the pool: the hand-over always waits for the main loop (so a
// completion never runs inside the call that started the work), and the context is checked there, in
// the thread that destroys main-thread objects, not on the pool while it may be going away.
template <typename Done, typename Result>
void deliverQueued(const QPointer<QObject>& context, Done done, Result result) {
    post([context, done = std::move(done), result = std::move(result)]() mutable {
        deliver(context, std::move(done), std::move(result));
    });
}

// A completion to give to pool work: it hands its result to `done` with `deliverQueued`.
template <typename Result, typename Done>
std::function<void(Result)> deliveringTo(QObject* context, Done done) {
    return [context = QPointer<QObject>(context), done = std::move(done)](Result result) mutable {
        deliverQueued(context, std::move(done), std::move(result));
    };
}

bool isMainThread();

} // namespace tivora::MainQueue
