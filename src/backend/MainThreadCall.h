#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>
#include <utility>

namespace tivora::Backend {

// Moves work onto the main thread and hands results back to a caller's context object. The network
// manager and the keychain jobs live on the main thread; callers may sit on any thread.
class MainThreadCall {
public:
    // Runs `work` on the main thread: queued, so never inside the caller's own call.
    static void run(std::function<void()> work) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
    }

    // Calls `done(result)` in `context`'s thread, directly when that is the current thread; dropped when
    // the context is gone or there is no completion.
    template <typename Done, typename Result>
    static void deliver(const QPointer<QObject>& context, Done done, Result result) {
        if (!done || context.isNull()) {
            return;
        }
        QMetaObject::invokeMethod(
            context.data(),
            [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
            Qt::AutoConnection);
    }
};

} // namespace tivora::Backend
