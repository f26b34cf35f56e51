#pragma once

#include <QString>
#include <cstdint>

// Number texts that screens write through C format strings. Neither QString::number(v, 'f') nor
// QLocale matches C here: they round ties of the decimal text away from zero (12.25 -> "12.3"), while
// C printf rounds the binary value (12.25 -> "12.2").
namespace tivora::NumberText {

// "%lld": ASCII digits with a leading '-' when negative, no grouping, whatever the locale.
QString integer(std::int64_t value);

// "%.1f" and "%.0f" exactly as C snprintf writes them in the C locale (point as separator, no
// grouping, "-0.0" for small negatives, "nan"/"inf" for those values).
QString oneDecimal(double value);
QString noDecimals(double value);

// The same for any number of fraction digits (0 to 20).
QString fixed(double value, int decimals);

} // namespace tivora::NumberText
