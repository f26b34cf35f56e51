#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <chrono>

namespace tivora {

// Logs an event that may come in floods (a dropped connection, say) as one line per burst instead of
// one line per event: the first event opens a burst, and when a quiet second follows (or after a
// minute of events without a pause) one line says how many of each kind there were. A flood of
// thousands of events thus costs a line, and a steady flood a line a minute. What is still counted
// when the log goes away is written then.
//
// Main thread only (or the thread of its parent).
class BurstLog : public QObject {
public:
    // `summary` starts the line, e.g. "[SingleInstance] Dropped connections".
    explicit BurstLog(QString summary, QObject* parent = nullptr);
    ~BurstLog() override;

    // Counts one event; `kind` is a fixed text such as "that sent no whole message".
    void add(const QString& kind);

    static constexpr std::chrono::milliseconds quietTime{1000};
    static constexpr std::chrono::milliseconds longestBurst{60000};

private:
    void tick();
    void flush();

    QString m_summary;
    // Each kind with its count, in the order they first came in this burst.
    QList<QPair<QString, qint64>> m_counts;
    bool m_eventSinceTick = false;
    QElapsedTimer m_burstAge;
    QTimer m_ticker;
};

} // namespace tivora
