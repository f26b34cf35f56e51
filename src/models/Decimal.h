#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tivora {

// An exact base-10 number: a 128-bit integer coefficient times a power of ten. Money is kept and
// rounded in this type so that halves are really halves (binary doubles turn 0.025 into 0.02499...).
// Arithmetic keeps at most 38 significant digits; beyond that the least significant digits are
// rounded half-to-even, as decimal arithmetic of other platforms does.
class Decimal {
public:
    __extension__ typedef __int128 Coefficient;

    enum class Rounding {
        halfAwayFromZero, // "plain" rounding: 0.125 -> 0.13, -0.125 -> -0.13
        halfEven,         // banker's rounding: 0.125 -> 0.12
        towardZero,       // truncation
        down,             // toward negative infinity
        up,               // toward positive infinity
    };

    constexpr Decimal() = default;
    static Decimal fromInteger(std::int64_t value) { return Decimal(value, 0); }
    static Decimal fromParts(Coefficient coefficient, int exponent) { return Decimal(coefficient, exponent); }

    // Plain decimal text with no locale: optional sign, digits with an optional '.', optional exponent
    // ("e" or "E"). No blanks, no grouping. Nothing on failure.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString& text);

    // The shortest decimal that reads back as the same double (its round-trip text), never the long
    // binary expansion: 19.99 gives 19.99. Nothing for NaN and infinities.
    static std::optional<Decimal> fromDouble(double value);

    Coefficient coefficient() const { return m_coefficient; }
    int exponent() const { return m_exponent; }

    bool isZero() const { return m_coefficient == 0; }
    bool isNegative() const { return m_coefficient < 0; }

    Decimal operator-() const;
    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }

    // Quotient rounded to `places` decimal places; nothing when dividing by zero.
    std::optional<Decimal> dividedBy(const Decimal& divisor, int places,
                                     Rounding rounding = Rounding::halfAwayFromZero) const;

    // Rounded to `places` digits after the point (negative `places` round to tens, hundreds, ...).
    Decimal rounded(int places, Rounding rounding = Rounding::halfAwayFromZero) const;

    // Value comparison: 1.5 == 1.50.
    std::strong_ordering operator<=>(const Decimal& other) const;
    bool operator==(const Decimal& other) const { return (*this <=> other) == 0; }

    double toDouble() const;
    // The integral part (truncated toward zero) when it fits 64 bits.
    std::optional<std::int64_t> toInt64() const;

    // Shortest plain text without trailing fraction zeros and without exponent: "24.99", "1299", "-0.03".
    std::string toStdString() const;
    QString toString() const { return QString::fromStdString(toStdString()); }
    // Exactly `places` fraction digits, rounded half away from zero: toFixed(1) of 2.25 is "2.3".
    std::string toFixed(int places) const;

    // Same value with trailing zeros of the coefficient removed (1.50 -> 1.5).
    Decimal normalized() const;

private:
    constexpr Decimal(Coefficient coefficient, int exponent)
        : m_coefficient(coefficient)
        , m_exponent(exponent) {}

    // Stored 8-byte aligned: a 16-byte aligned member would pad every Decimal to 32 bytes and every
    // optional Decimal to 48, and products carry three of them by the hundred thousand.
    __extension__ typedef __int128 StoredCoefficient __attribute__((aligned(8)));
    StoredCoefficient m_coefficient = 0;
    int m_exponent = 0;
};

} // namespace tivora
