/*
 * Hands work to Qt's event loop through a context object, whose thread runs it; where the caller
 * gives no context the application object stands in, so it must exist by then. Work given to
 * `post` does not run inside that call, even on the main thread.
 */
#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace tivora::MainQueue {

void post(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void post(QObject* context, std::function<void()> work) {
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

void postAfter(std::chrono::milliseconds delay, std::function<void()> work) {
    // A timer must be started on the thread whose loop runs it, so hop to the main thread first.
    post([delay, work = std::move(work)]() mutable {
        QTimer::singleShot(delay, QCoreApplication::instance(), std::move(work));
    });
}

void postAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) {
    QPointer<QObject> guard(context);
    post([delay, guard, work = std::move(work)]() mutable {
        // The delay counts from this hop, not from the call, so a busy main loop adds to it. The
        // guard covers a context destroyed before the hop, the timer's own context one destroyed
        // after it.
        if (guard) {
            QTimer::singleShot(delay, guard.data(), std::move(work));
        }
    });
}

void invoke(QObject* context, std::function<void()> work) {
    QMetaObject::invokeMethod(context, std::move(work), Qt::AutoConnection);
}

bool isMainThread() {
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace tivora::MainQueue
