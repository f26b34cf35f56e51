/*
 * Implements decimal numbers as a signed 128-bit coefficient times a power of ten, so 12.50 can be
 * held as 1250 with exponent -2. Addition and subtraction first bring both operands to one
 * exponent in align(), and comparison looks at the sign of a difference. Rounding is done on
 * unsigned magnitudes with the sign passed separately, mostly through divideRounded(). Results too
 * long for the coefficient give up low digits instead of wrapping around. One value can have
 * several representations; normalized() picks the one without trailing zeros, which
 * multiplication, division and text output start from.
 */
#include "models/Decimal.h"

#include "platform/CompilerBuiltins.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tivora {

namespace {

using Coefficient = Decimal::Coefficient;
// `__extension__` keeps pedantic builds from warning about this non-standard type.
__extension__ typedef unsigned __int128 Unsigned;

// The most digits that fit whatever they are: the signed 128-bit maximum is about 1.7 * 10^38, so
// some 39-digit numbers no longer fit.
constexpr int maxDigits = 38;

// Negates in unsigned arithmetic, because the most negative coefficient has no positive
// counterpart in the signed type.
Unsigned magnitude(Coefficient value) {
    return value < 0 ? Unsigned(0) - static_cast<Unsigned>(value) : static_cast<Unsigned>(value);
}

// Valid up to n = 38; 10^39 exceeds even the unsigned 128-bit range. Zero or less gives 1.
Unsigned powerOfTen(int n) {
    Unsigned result = 1;
    for (int i = 0; i < n; ++i) {
        result *= 10;
    }
    return result;
}

// Zero counts as one digit.
int digitCount(Unsigned value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Divides `value` by 10^n and rounds the quotient by the given mode; `negative` is the sign of the
// original number (needed for Down/Up).
Unsigned divideRounded(Unsigned value, int n, bool negative, Decimal::Rounding rounding) {
    if (n <= 0) {
        return value;
    }
    // 10^39 cannot be represented, so this case is settled without dividing. The largest 128-bit
    // magnitude, about 3.4 * 10^38, is below half of 10^39, so the half modes give 0 as well.
    if (n > maxDigits) {
        // Everything is fraction; the quotient is 0, and only Up/Down/away can make it 1.
        const bool nonZero = value != 0;
        switch (rounding) {
        case Decimal::Rounding::up:
            return (!negative && nonZero) ? 1 : 0;
        case Decimal::Rounding::down:
            return (negative && nonZero) ? 1 : 0;
        default:
            return 0;
        }
    }
    const Unsigned divisor = powerOfTen(n);
    const Unsigned quotient = value / divisor;
    const Unsigned remainder = value % divisor;
    if (remainder == 0) {
        return quotient;
    }
    // Exact, as a power of ten from 10 upwards is even.
    const Unsigned half = divisor / 2;
    switch (rounding) {
    case Decimal::Rounding::halfAwayFromZero:
        return remainder >= half ? quotient + 1 : quotient;
    case Decimal::Rounding::halfEven:
        // A tie goes to the even neighbour: 25 over 10 gives 2, 35 over 10 gives 4.
        if (remainder > half || (remainder == half && (quotient % 2) == 1)) {
            return quotient + 1;
        }
        return quotient;
    case Decimal::Rounding::towardZero:
        return quotient;
    case Decimal::Rounding::down:
        // Down means toward negative infinity. For a negative number that makes the magnitude
        // larger: -21 over 10 becomes -3, while 21 becomes 2. Up is the mirror image.
        return negative ? quotient + 1 : quotient;
    case Decimal::Rounding::up:
        return negative ? quotient : quotient + 1;
    }
    return quotient;
}

Coefficient withSign(Unsigned value, bool negative) {
    return negative ? -static_cast<Coefficient>(value) : static_cast<Coefficient>(value);
}

// Brings both operands to one exponent without overflowing; the operand with the finer exponent may
// lose digits beyond 38 significant ones.
void align(Coefficient& a, int& ea, Coefficient& b, int& eb) {
    while (ea != eb) {
        // The operand with the larger exponent can be scaled up without losing anything, so it is
        // tried first: 5 * 10^3 against 7 * 10^0 becomes 5000 * 10^0.
        Coefficient& bigger = ea > eb ? a : b;
        int& biggerExp = ea > eb ? ea : eb;
        const int smallerExp = ea > eb ? eb : ea;
        const int gap = biggerExp - smallerExp;
        const int room = maxDigits - digitCount(magnitude(bigger));
        // Zero has the same value at any exponent, so it simply takes over the other one.
        if (bigger == 0) {
            biggerExp = smallerExp;
            break;
        }
        if (room >= gap) {
            bigger *= static_cast<Coefficient>(powerOfTen(gap));
            biggerExp = smallerExp;
            break;
        }
        // Uses up the room there is. As room is smaller than the gap, this operand still has the
        // larger exponent afterwards. For 10^40 and 7, it becomes 10^37 * 10^3, and the 7 is then
        // rounded to 0 * 10^3.
        if (room > 0) {
            bigger *= static_cast<Coefficient>(powerOfTen(room));
            biggerExp -= room;
        }
        // Still apart: drop digits of the finer operand instead.
        Coefficient& finer = ea > eb ? b : a;
        int& finerExp = ea > eb ? eb : ea;
        const int drop = biggerExp - finerExp;
        finer = withSign(divideRounded(magnitude(finer), drop, finer < 0, Decimal::Rounding::halfEven),
                         finer < 0);
        finerExp = biggerExp;
    }
}

} // namespace

// Accepts an optional sign, digits with at most one point, and an optional exponent, and the whole
// text must be used up. "12.50e1" is read as 1250 with exponent -2, then -1, which is 125. "5."
// and ".5" are accepted; an empty text or a lone point is not.
std::optional<Decimal> Decimal::parse(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    Unsigned coefficient = 0;
    int exponent = 0;
    int digits = 0;
    int significant = 0;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (seenPoint) {
                return std::nullopt;
            }
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') {
            break;
        }
        ++digits;
        if (significant < maxDigits) {
            coefficient = coefficient * 10 + static_cast<unsigned>(c - '0');
            // Leading zeros do not use up precision: "0.007" ends as 7 with exponent -3 and one
            // significant digit.
            if (coefficient != 0) {
                ++significant;
            }
            if (seenPoint) {
                --exponent;
            }
        } else if (!seenPoint) {
            ++exponent; // digits beyond the precision of the coefficient are dropped
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E') {
            return std::nullopt;
        }
        ++i;
        int exponentValue = 0;
        const char* begin = text.data() + i;
        const char* end = text.data() + text.size();
        // from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
        if (begin != end && *begin == '+') {
            ++begin;
        }
        const auto [ptr, ec] = std::from_chars(begin, end, exponentValue);
        // An exponent with no digits or with text after it is refused. The limit of 1000 also
        // bounds the output, since toStdString() writes each zero out: "1e1000" takes 1001
        // characters.
        if (ec != std::errc() || ptr != end || exponentValue > 1000 || exponentValue < -1000) {
            return std::nullopt;
        }
        exponent += exponentValue;
    }
    return Decimal(withSign(coefficient, negative), exponent);
}

std::optional<Decimal> Decimal::parse(const QString& text) {
    // The temporary string lives until the full expression ends, so the view stays valid during
    // the call.
    return parse(std::string_view(text.toStdString()));
}

// Goes through the shortest text that reads back as the same double, so 0.1 becomes 1 with
// exponent -1 and not its long binary expansion. NaN and infinities give no value.
std::optional<Decimal> Decimal::fromDouble(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // The scientific form gives the shortest significant digits; the plain form is chosen by to_chars
    // whenever it is not longer and then prints the exact binary value of large whole numbers
    // (3.602879701896397e16 as 36028797018963968, digits the source never had).
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) {
        return std::nullopt;
    }
    return parse(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

Decimal Decimal::operator-() const {
    return Decimal(-m_coefficient, m_exponent);
}

Decimal Decimal::operator+(const Decimal& other) const {
    Coefficient a = m_coefficient;
    Coefficient b = other.m_coefficient;
    int ea = m_exponent;
    int eb = other.m_exponent;
    align(a, ea, b, eb);
    Coefficient sum;
    if (CompilerBuiltins::addOverflows(a, b, &sum)) {
        // Both are at most 38 digits, so one digit less each always fits.
        a = withSign(divideRounded(magnitude(a), 1, a < 0, Rounding::halfEven), a < 0);
        b = withSign(divideRounded(magnitude(b), 1, b < 0, Rounding::halfEven), b < 0);
        return Decimal(a + b, ea + 1);
    }
    return Decimal(sum, ea);
}

Decimal Decimal::operator-(const Decimal& other) const {
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal& other) const {
    // Trailing zeros are removed first, so that they do not take up digits the product needs.
    Decimal a = normalized();
    Decimal b = other.normalized();
    const bool negative = (a.m_coefficient < 0) != (b.m_coefficient < 0);
    Unsigned ma = magnitude(a.m_coefficient);
    Unsigned mb = magnitude(b.m_coefficient);
    int exponent = a.m_exponent + b.m_exponent;
    // Keep the product within 38 digits by rounding the longer factor first.
    while (digitCount(ma) + digitCount(mb) > maxDigits) {
        Unsigned& longer = digitCount(ma) >= digitCount(mb) ? ma : mb;
        longer = divideRounded(longer, 1, false, Rounding::halfEven);
        ++exponent;
    }
    return Decimal(withSign(ma * mb, negative), exponent);
}

// Integer division with the numerator scaled so that the quotient counts units of 10^-places. For
// 2 / 3 at 2 places, 200 / 3 gives 66 remainder 2; twice the remainder exceeds 3, so both half
// modes give 67, or 0.67. A zero divisor gives no value.
std::optional<Decimal> Decimal::dividedBy(const Decimal& divisor, int places, Rounding rounding) const {
    if (divisor.isZero()) {
        return std::nullopt;
    }
    const Decimal a = normalized();
    const Decimal b = divisor.normalized();
    const bool negative = (a.m_coefficient < 0) != (b.m_coefficient < 0);
    Unsigned numerator = magnitude(a.m_coefficient);
    const Unsigned denominator = magnitude(b.m_coefficient);
    // value = (na / nb) * 10^(ea - eb); we want the quotient scaled by 10^places, plus one guard digit
    // handled through the remainder.
    int shift = places + a.m_exponent - b.m_exponent; // multiply numerator by 10^shift
    int dropped = 0;                                  // digits to drop from the quotient afterwards
    while (shift > 0 && digitCount(numerator) < maxDigits) {
        numerator *= 10;
        --shift;
    }
    if (shift > 0) {
        // The quotient would need more than 38 digits: give up precision at the low end.
        return Decimal(withSign(numerator / denominator, negative), -places + shift);
    }
    // The numerator already has more decimal places than asked for. Scaling it down before
    // dividing would lose digits, so the surplus is rounded off the quotient.
    if (shift < 0) {
        dropped = -shift;
    }
    Unsigned quotient = numerator / denominator;
    const Unsigned remainder = numerator % denominator;
    if (dropped > 0) {
        // Round the exact quotient (quotient + remainder/denominator) to 10^dropped; a non-zero
        // remainder only matters for exact halves and directed modes, so fold it in as a sticky digit.
        const Unsigned sticky = remainder != 0 ? 1 : 0;
        // For 0.76 / 3 at 1 place, 76 / 3 is 25 remainder 1. Without the extra digit, 25 looks
        // like a tie and halfEven gives 0.2; as 251 with two digits to drop it is above half and
        // gives 0.3. The digit is added just while there is room for it.
        if (digitCount(quotient) < maxDigits) {
            quotient = quotient * 10 + sticky;
            ++dropped;
        }
        return Decimal(withSign(divideRounded(quotient, dropped, negative, rounding), negative), -places);
    }
    // Round on the remainder: compare 2*remainder with denominator.
    bool up = false;
    if (remainder != 0) {
        // The remainder is below the denominator, which is at most 2^127, so doubling it fits the
        // unsigned type.
        const Unsigned twice = remainder * 2;
        switch (rounding) {
        case Rounding::halfAwayFromZero:
            up = twice >= denominator;
            break;
        case Rounding::halfEven:
            up = twice > denominator || (twice == denominator && quotient % 2 == 1);
            break;
        case Rounding::towardZero:
            up = false;
            break;
        case Rounding::down:
            up = negative;
            break;
        case Rounding::up:
            up = !negative;
            break;
        }
    }
    return Decimal(withSign(quotient + (up ? 1 : 0), negative), -places);
}

// Negative places round to the left of the point: 1234 at -2 places becomes 12 with exponent 2. A
// number that is already coarse enough comes back unchanged and is not padded with zeros.
Decimal Decimal::rounded(int places, Rounding rounding) const {
    const int target = -places;
    if (m_exponent >= target) {
        return *this;
    }
    const bool negative = m_coefficient < 0;
    return Decimal(
        withSign(divideRounded(magnitude(m_coefficient), target - m_exponent, negative, rounding), negative),
        target);
}

// Compares values and not representations: 150 with exponent -2 and 15 with exponent -1 differ by
// zero and so are equal.
std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
    const Decimal difference = *this - other;
    if (difference.m_coefficient < 0) {
        return std::strong_ordering::less;
    }
    return difference.m_coefficient > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

double Decimal::toDouble() const {
    // Through text, so that the nearest double is chosen (from_chars rounds correctly).
    const std::string text = normalized().toStdString();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Cuts off the fraction, so 12.9 gives 12 and -12.9 gives -12. After that the exponent is zero or
// more, and what is left of it is multiplied in with a check at each step. Values outside 64 bits
// give no result.
std::optional<std::int64_t> Decimal::toInt64() const {
    const Decimal whole = rounded(0, Rounding::towardZero);
    Coefficient value = whole.m_coefficient;
    for (int e = whole.m_exponent; e > 0; --e) {
        if (CompilerBuiltins::multiplyOverflows(value, Coefficient(10), &value)) {
            return std::nullopt;
        }
    }
    if (value > std::numeric_limits<std::int64_t>::max() ||
        value < std::numeric_limits<std::int64_t>::min()) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

Decimal Decimal::normalized() const {
    // Zero needs its own exit: it is divisible by ten without end, so the loop below would not
    // stop.
    if (m_coefficient == 0) {
        return Decimal(0, 0);
    }
    Coefficient c = m_coefficient;
    int e = m_exponent;
    while (c % 10 == 0) {
        c /= 10;
        ++e;
    }
    return Decimal(c, e);
}

// Writes plain notation without an exponent and without trailing zeros after the point.
std::string Decimal::toStdString() const {
    const Decimal n = normalized();
    std::string digits;
    Unsigned m = magnitude(n.m_coefficient);
    // Produces digits from the low end, hence the reversal. The body runs once even for zero,
    // which gives "0".
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    std::reverse(digits.begin(), digits.end());
    std::string out = n.m_coefficient < 0 ? "-" : "";
    if (n.m_exponent >= 0) {
        out += digits;
        if (n.m_coefficient != 0) {
            out.append(static_cast<size_t>(n.m_exponent), '0');
        }
        return out;
    }
    const int fraction = -n.m_exponent;
    // No digit stands before the point, so zeros fill the gap: 5 with exponent -3 becomes "0.005".
    // Otherwise the point goes inside the digits, and 12345 with exponent -2 becomes "123.45".
    if (static_cast<int>(digits.size()) <= fraction) {
        out += "0.";
        out.append(static_cast<size_t>(fraction) - digits.size(), '0');
        out += digits;
    } else {
        out += digits.substr(0, digits.size() - static_cast<size_t>(fraction));
        out += '.';
        out += digits.substr(digits.size() - static_cast<size_t>(fraction));
    }
    return out;
}

std::string Decimal::toFixed(int places) const {
    const Decimal r = rounded(places, Rounding::halfAwayFromZero);
    std::string text = r.toStdString();
    if (places <= 0) {
        return text;
    }
    const auto point = text.find('.');
    // toStdString() drops trailing zeros, so they are put back here: at 2 places "2.5" gets one
    // and "3" gets a point and two. After rounding there are at most `places` decimals, so the
    // unsigned subtraction below cannot wrap.
    const size_t have = point == std::string::npos ? 0 : text.size() - point - 1;
    if (point == std::string::npos) {
        text += '.';
    }
    text.append(static_cast<size_t>(places) - have, '0');
    if (text.front() == '-' && r.isZero()) {
        text.erase(0, 1);
    }
    return text;
}

} // namespace tivora
