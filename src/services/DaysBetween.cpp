#include "services/DaysBetween.h"

namespace tivora {

std::int64_t daysBetween(const QDateTime& from, const QDateTime& to) {
    return daysBetween(from, to, QTimeZone::systemTimeZone());
}

std::int64_t daysBetween(const QDateTime& from, const QDateTime& to, const QTimeZone& zone) {
    if (!from.isValid() || !to.isValid() || !zone.isValid()) {
        return 0;
    }
    const QDateTime start = from.toTimeZone(zone);
    const QDateTime end = to.toTimeZone(zone);
    std::int64_t days = start.date().daysTo(end.date());
    // The calendar dates overshoot by one when the wall-clock time of `to` is earlier in its day.
    if (days > 0 && start.addDays(days) > end) {
        --days;
    } else if (days < 0 && start.addDays(days) < end) {
        ++days;
    }
    return days;
}

} // namespace tivora
