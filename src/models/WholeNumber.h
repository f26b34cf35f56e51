#pragma once

#include <QJsonValue>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tivora {

// A number with an exact integral value that fits 64 bits: 3 and 3.0 pass; 3.5, 2^63, infinities,
// NaN and non-numbers do not. Record readers and the catalogue decoder share this one rule.
class WholeNumber {
public:
    static std::optional<std::int64_t> fromDouble(double number) {
        // Casting a double outside the range of int64 is undefined, so the range is checked first:
        // -2^63 is representable and fits, 2^63 is representable and does not.
        constexpr double limit = 9223372036854775808.0;
        if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }

    // Integer literals that Qt kept as 64-bit integers pass as they are; other JSON numbers go through
    // `fromDouble`; any other JSON type gives nothing.
    static std::optional<std::int64_t> fromJson(const QJsonValue& value);
};

} // namespace tivora
