/*
 * Numbers each entry into the cell and hands the scheduler a delayed call with that number; when
 * it comes due, the rule decides whether it still counts.
 */
#include "platform/HoverIntent.h"

#include "platform/Scheduler.h"

namespace tivora {

// m_scheduler may refer to m_ownScheduler, so that member must stay declared before it.
HoverIntent::HoverIntent(Rule rule, Scheduler* scheduler, QObject* parent)
    : QObject(parent)
    , m_rule(rule)
    , m_ownScheduler(scheduler ? nullptr : std::make_unique<TimerScheduler>())
    , m_scheduler(scheduler ? *scheduler : *m_ownScheduler) {}

HoverIntent::~HoverIntent() = default;

void HoverIntent::handleHover(bool hovering) {
    m_hovering = hovering;
    if (!hovering) {
        if (m_latest) {
            // The scheduled call still comes; due removes the mark then, so the set does not grow.
            m_cancelled.insert(*m_latest);
            m_latest.reset();
        }
        Q_EMIT left();
        return;
    }
    const int entry = m_nextEntry++;
    m_latest = entry;
    m_scheduler.schedule(restDelay, this, [this, entry] { due(entry); });
}

void HoverIntent::due(int entry) {
    if (m_latest == entry) {
        m_latest.reset();
    }
    switch (m_rule) {
    case Rule::checkWhenDue:
        m_cancelled.erase(entry);
        if (m_hovering) {
            Q_EMIT rested();
        }
        break;
    case Rule::latestTimer:
        // After entries 0 and 1 with no leave between them, a leave marks only 1: it stays silent,
        // while 0 still reports.
        if (m_cancelled.erase(entry) == 0) {
            Q_EMIT rested();
        }
        break;
    }
}

} // namespace tivora
