#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace tivora {

class CatalogStore;
class NotificationCenter;

// The footer's catalogue freshness line: when the backend last checked its catalogue source, in orange
// with a warning once that check is older than 15 minutes or the source reported failing.
//
// The line is computed for the time of the last tick (every 30 s). A status change from the store
// redraws it at once, still measured against that last tick, so a line crosses the 15-minute mark up to
// 30 s late and never between ticks. Main thread only.
class CatalogStatusLine : public QObject {
    Q_OBJECT

public:
    enum class State { empty, fresh, stale };
    struct Line {
        State state = State::empty;
        QString text; // "" when empty
        bool operator==(const Line&) const = default;
    };

    // What the line reads from the catalogue store on every redraw.
    struct Source {
        std::function<std::optional<QDateTime>()> lastChecked;
        std::function<bool()> sourceOK;
    };
    // What `store` last heard from the backend.
    static Source storeSource(const CatalogStore& store);

    using Clock = std::function<QDateTime()>;

    // Ticks at once and then every 30 s; listens for "CatalogStatusDidChange".
    CatalogStatusLine(Source source, Clock clock, NotificationCenter& notifications,
                      QObject* parent = nullptr);

    Line line() const;
    QDateTime lastTick() const { return m_lastTick; }
    // The periodic tick: takes the clock's time as the line's time and redraws.
    void tick();

    // The line for a tick at `tick`. Fresh up to and including 900 s of age; a check in the future is
    // fresh while the source is ok. The time is shown in `locale`'s short time format, local time.
    static Line statusLine(const QDateTime& tick, const std::optional<QDateTime>& lastChecked, bool sourceOK,
                           const QLocale& locale = QLocale());

    static constexpr qint64 staleAfterSeconds = 900;
    static constexpr int tickIntervalMilliseconds = 30'000;

Q_SIGNALS:
    void changed();

private:
    Source m_source;
    Clock m_clock;
    QDateTime m_lastTick;
    QTimer m_timer;
};

} // namespace tivora
