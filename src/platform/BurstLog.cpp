/*
 * Counts events by kind and writes them as one log line when a burst ends. The first event starts
 * the ticker, and each tick checks whether anything came since the tick before.
 */
#include "platform/BurstLog.h"

#include "platform/Log.h"

#include <QStringList>

namespace tivora {

BurstLog::BurstLog(QString summary, QObject* parent)
    : QObject(parent)
    , m_summary(std::move(summary)) {
    m_ticker.setInterval(quietTime);
    connect(&m_ticker, &QTimer::timeout, this, &BurstLog::tick);
}

BurstLog::~BurstLog() {
    flush();
}

void BurstLog::add(const QString& kind) {
    m_eventSinceTick = true;
    if (m_counts.isEmpty()) {
        m_burstAge.start();
        m_ticker.start();
    }
    for (auto& [known, count] : m_counts) {
        if (known == kind) {
            ++count;
            return;
        }
    }
    m_counts.append({kind, 1});
}

void BurstLog::tick() {
    // With a last event at 0.2 s, the tick at 1 s is not quiet and the one at 2 s is, so the line
    // follows one to two seconds after the last event.
    const bool quiet = !m_eventSinceTick;
    m_eventSinceTick = false;
    if (!quiet && std::chrono::milliseconds(m_burstAge.elapsed()) < longestBurst) {
        return;
    }
    flush();
    if (quiet) {
        m_ticker.stop();
    } else {
        // The flood goes on, so the ticker keeps running and a new minute begins.
        m_burstAge.start();
    }
}

void BurstLog::flush() {
    if (m_counts.isEmpty()) {
        return;
    }
    QStringList parts;
    for (const auto& [kind, count] : m_counts) {
        parts << QStringLiteral("%1 %2").arg(count).arg(kind);
    }
    m_counts.clear();
    Log::line(m_summary + QStringLiteral(": ") + parts.join(QStringLiteral(", ")));
}

} // namespace tivora
