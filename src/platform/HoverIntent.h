#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace tivora {

class Scheduler;

// Whether the pointer rests on a cell long enough to open its popover: entering waits `delay`, then
// reports `rested`; leaving reports `left` at once. The product rows' stock, distributor and financing
// cells share it. The wait runs on an injected scheduler, so tests move time without sleeping.
//
// Two cells read an earlier entry differently, and each keeps its own rule:
// - `Rule::checkWhenDue` (stock, distributor): every entry schedules a check that is never cancelled;
//   when it comes due it reports `rested` if the pointer is over the cell at that moment. So enter,
//   leave and enter again within the delay opens at the first entry's deadline.
// - `Rule::latestTimer` (financing): every entry starts a timer that reports `rested` when it fires;
//   leaving cancels only the latest one. A timer started by an earlier entry that was not left in
//   between still fires.
//
// Main thread only; nothing is reported after the object is gone.
class HoverIntent : public QObject {
    Q_OBJECT

public:
    enum class Rule { checkWhenDue, latestTimer };

    static constexpr std::chrono::milliseconds restDelay{300};

    // Without a scheduler the wait runs on a timer.
    explicit HoverIntent(Rule rule, Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~HoverIntent() override;

    // The pointer entered (true) or left (false) the cell.
    void handleHover(bool hovering);

    bool isHovering() const { return m_hovering; }
    // A wait started by the latest entry has not come due and was not cancelled.
    bool isPending() const { return m_latest.has_value(); }

Q_SIGNALS:
    // The pointer rested: open the popover.
    void rested();
    // The pointer left: close the popover.
    void left();

private:
    void due(int entry);

    Rule m_rule;
    std::unique_ptr<Scheduler> m_ownScheduler;
    Scheduler& m_scheduler;
    bool m_hovering = false;
    int m_nextEntry = 0;
    std::optional<int> m_latest;
    std::set<int> m_cancelled;
};

} // namespace tivora
