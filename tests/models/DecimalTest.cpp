/*
 * Checks decimal arithmetic mainly through its text form: values are built from strings or
 * doubles, put through one operation and compared with the expected text, so a wrong digit or a
 * leftover trailing zero shows up. String inputs that should be valid go through dec. Operations
 * that can fail return an optional, which the tests either read directly or expect to be empty.
 */
#include "models/Decimal.h"

#include <gtest/gtest.h>
#include <limits>

using tivora::Decimal;
using Rounding = tivora::Decimal::Rounding;

namespace {

// A failed parse is recorded with its text but does not stop the test. The default value then
// stands in, so later failures in the same test may only be a consequence.
Decimal dec(const char* text) {
    auto value = Decimal::parse(std::string_view(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal());
}

} // namespace

TEST(DecimalTest, ParsesPlainAndExponentTextAndRejectsGarbage) {
    EXPECT_EQ(dec("19.99").toStdString(), "19.99");
    EXPECT_EQ(dec("-0.02").toStdString(), "-0.02");
    EXPECT_EQ(dec("1299.0").toStdString(), "1299");
    EXPECT_EQ(dec("1e-7").toStdString(), "0.0000001");
    EXPECT_EQ(dec("1.5E+3").toStdString(), "1500");
    EXPECT_EQ(dec("0.000").toStdString(), "0");
    // Rejected in turn: empty text, a sign or a point without digits, a second point, a comma, a
    // blank on either side, an exponent without digits, letters, and an exponent far out of range.
    for (const char* bad : {"", "-", ".", "1.2.3", "1,5", " 1", "1 ", "1e", "abc", "1e99999"}) {
        EXPECT_FALSE(Decimal::parse(std::string_view(bad)).has_value()) << bad;
    }
}

TEST(DecimalTest, FromDoubleTakesTheShortestRoundTripText) {
    EXPECT_EQ(Decimal::fromDouble(19.99)->toStdString(), "19.99");
    EXPECT_EQ(Decimal::fromDouble(0.1)->toStdString(), "0.1");
    EXPECT_EQ(Decimal::fromDouble(1299.0)->toStdString(), "1299");
    EXPECT_EQ(Decimal::fromDouble(1e22)->toStdString(), "10000000000000000000000");
    // Large whole numbers keep the shortest digits, not the exact binary value.
    EXPECT_EQ(Decimal::fromDouble(3.602879701896397e16)->toStdString(), "36028797018963970");
    // This literal becomes the double 2^64, 18446744073709551616. Its shortest round-trip digits
    // are 18446744073709552, and zeros fill the remaining places.
    EXPECT_EQ(Decimal::fromDouble(18446744073709551615.0)->toStdString(), "18446744073709552000");
    // 2^53 + 1 has no double of its own, so the literal is already 2^53 in magnitude before
    // fromDouble sees it.
    EXPECT_EQ(Decimal::fromDouble(-9007199254740993.0)->toStdString(), "-9007199254740992");
    EXPECT_EQ(Decimal::fromDouble(1e-7)->toStdString(), "0.0000001");
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).has_value());
}

TEST(DecimalTest, RoundsInDecimalByEachMode) {
    struct Case {
        const char* value;
        int places;
        Rounding rounding;
        const char* expected;
    };
    // Ties are judged on the decimal digits, so 10.075 is exactly halfway and gives 10.08. With
    // halfEven the kept digit decides: 0.125 goes down to 0.12, 0.135 up to 0.14. Negative places
    // round left of the point (-2 means hundreds), and places beyond the existing digits add no
    // zeros.
    const Case cases[] = {
        {"24.9875", 2, Rounding::halfAwayFromZero, "24.99"},
        {"0.025", 2, Rounding::halfAwayFromZero, "0.03"},
        {"-0.025", 2, Rounding::halfAwayFromZero, "-0.03"},
        {"10.075", 2, Rounding::halfAwayFromZero, "10.08"},
        {"125.575", 2, Rounding::halfAwayFromZero, "125.58"},
        {"0.125", 2, Rounding::halfEven, "0.12"},
        {"0.135", 2, Rounding::halfEven, "0.14"},
        {"1999.99", 0, Rounding::towardZero, "1999"},
        {"-1999.99", 0, Rounding::towardZero, "-1999"},
        {"-1.01", 0, Rounding::down, "-2"},
        {"1.01", 0, Rounding::up, "2"},
        {"1234", -2, Rounding::halfAwayFromZero, "1200"},
        {"3", 2, Rounding::halfAwayFromZero, "3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dec(c.value).rounded(c.places, c.rounding).toStdString(), c.expected) << c.value;
    }
}

TEST(DecimalTest, ArithmeticIsExact) {
    EXPECT_EQ((dec("0.1") + dec("0.2")).toStdString(), "0.3");
    EXPECT_EQ((dec("100.46") * dec("1.25")).toStdString(), "125.575");
    // The exact product is 0.225, a tie, so this also pins the default rounding: halfEven would
    // give 0.22.
    EXPECT_EQ((dec("0.18") * dec("1.25")).rounded(2).toStdString(), "0.23");
    EXPECT_EQ((dec("5") - dec("7.5")).toStdString(), "-2.5");
    EXPECT_EQ(dec("1").dividedBy(dec("3"), 4)->toStdString(), "0.3333");
    EXPECT_EQ(dec("2").dividedBy(dec("3"), 2)->toStdString(), "0.67");
    EXPECT_EQ(dec("1").dividedBy(dec("8"), 2, Rounding::halfEven)->toStdString(), "0.12");
    // A default Decimal is zero, and dividing by it gives no value.
    EXPECT_FALSE(dec("1").dividedBy(Decimal(), 2).has_value());
    EXPECT_TRUE(dec("1.50") == dec("1.5"));
    EXPECT_TRUE(dec("-2") < dec("0.001"));
}

TEST(DecimalTest, FormatsFixedPlacesAndConverts) {
    EXPECT_EQ(dec("2.25").toFixed(1), "2.3");
    EXPECT_EQ(dec("7").toFixed(2), "7.00");
    // The value rounds to zero at two places, and the minus sign must go with it.
    EXPECT_EQ(dec("-0.001").toFixed(2), "0.00");
    // The fraction is dropped, not rounded, or this would be 2000. A value beyond the 64-bit
    // range, as on the next line, gives no result.
    EXPECT_EQ(dec("1999.99").toInt64(), 1999);
    EXPECT_FALSE(dec("1e30").toInt64().has_value());
    EXPECT_DOUBLE_EQ(dec("19.99").toDouble(), 19.99);
}

TEST(DecimalTest, LargeValuesKeepThirtyEightDigits) {
    const Decimal big = dec("99999999999999999999999999999999999999"); // 38 nines
    const Decimal sum = big + dec("1");
    EXPECT_EQ(sum.toStdString(), "100000000000000000000000000000000000000");
    // The full product has 40 digits. Only the leading 20 are compared, so the test does not fix
    // what happens to the tail.
    const Decimal product = dec("12345678901234567890") * dec("98765432109876543210");
    EXPECT_EQ(product.toStdString().substr(0, 20), "12193263113702179522");
}
