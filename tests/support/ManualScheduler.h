#pragma once

#include "platform/Scheduler.h"

#include <QPointer>
#include <algorithm>
#include <vector>

namespace tivora::test {

// A scheduler whose time only moves when the test says so; steps due at the same time run in the
// order they were scheduled.
class ManualScheduler : public Scheduler {
public:
    void schedule(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override {
        m_steps.push_back({m_now + delay, m_sequence++, QPointer<QObject>(context), std::move(action)});
    }

    // Runs every step due up to `time` (also steps that running ones schedule), moving the clock along.
    void advanceTo(std::chrono::milliseconds time) {
        for (;;) {
            auto next = std::min_element(m_steps.begin(), m_steps.end(), [](const Step& a, const Step& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == m_steps.end() || next->due > time) {
                break;
            }
            Step step = std::move(*next);
            m_steps.erase(next);
            m_now = step.due;
            if (step.context) {
                step.action();
            }
        }
        m_now = time;
    }
    void advanceBy(std::chrono::milliseconds delta) { advanceTo(m_now + delta); }

    std::chrono::milliseconds now() const { return m_now; }
    std::size_t pending() const { return m_steps.size(); }

private:
    struct Step {
        std::chrono::milliseconds due;
        int sequence;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    std::vector<Step> m_steps;
    std::chrono::milliseconds m_now{0};
    int m_sequence = 0;
};

} // namespace tivora::test
