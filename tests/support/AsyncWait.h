#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace tivora::test {

// Runs the event loop until an asynchronous call delivers its result, or until `timeout` passes (then
// none). `start` receives a context object and the completion to hand to the call under test.
template <typename Result, typename Start>
std::optional<Result> waitForResult(Start start,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::optional<Result> result;
    QObject context;
    QEventLoop loop;
    start(&context, std::function<void(Result)>([&result, &loop](Result value) {
        result = std::move(value);
        loop.quit();
    }));
    if (!result) {
        QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return result;
}

// Runs the event loop for `duration` (to see that something does not happen).
inline void spinEventLoop(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tivora::test
