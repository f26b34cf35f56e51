/*
 * Runs the action once after the delay, unless the context object is destroyed first.
 */
#include "platform/Scheduler.h"

#include <QTimer>

namespace tivora {

void TimerScheduler::schedule(std::chrono::milliseconds delay, QObject* context,
                              std::function<void()> action) {
    QTimer::singleShot(delay, context, std::move(action));
}

} // namespace tivora
