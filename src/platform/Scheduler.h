#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace tivora {

// Runs an action later on the main thread. Delayed steps (the panel's show attempts after a sign-in,
// the icon flash, a hover that must rest before a popover opens) go through one of these, so that tests
// can check each delay and run the steps without waiting.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs `action` after `delay`, unless `context` is destroyed first. Main thread only.
    virtual void schedule(std::chrono::milliseconds delay, QObject* context,
                          std::function<void()> action) = 0;
};

// The real one: a single-shot timer bound to the context.
class TimerScheduler : public Scheduler {
public:
    void schedule(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override;
};

} // namespace tivora
