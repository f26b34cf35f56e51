#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace tivora::MainQueue {

// Runs `work` later on the main thread's event loop (from any thread).
void post(std::function<void()> work);

// Same, but skipped when `context` (a main-thread object) is destroyed before it runs.
void post(QObject* context, std::function<void()> work);

// Runs `work` on the main thread after `delay` (from any thread).
void postAfter(std::chrono::milliseconds delay, std::function<void()> work);
void postAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> work);

bool isMainThread();

} // namespace tivora::MainQueue
