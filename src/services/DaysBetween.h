#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <cstdint>

namespace tivora {

// Whole days from `from` to `to` on the local wall clock, partial days dropped: the largest n for which
// `from` moved n calendar days (same wall-clock time) does not pass `to`. 23:00 to 01:00 the next day
// is 0; a day that is 23 or 25 hours long across a daylight-saving change still counts as one.
// Negative when `to` is earlier; 0 when either date is invalid.
std::int64_t daysBetween(const QDateTime& from, const QDateTime& to);
std::int64_t daysBetween(const QDateTime& from, const QDateTime& to, const QTimeZone& zone);

} // namespace tivora
