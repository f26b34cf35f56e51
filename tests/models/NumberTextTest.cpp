/*
 * Checks that integers become plain ASCII digits under a default locale with other digits, and
 * that fixed-place text rounds the stored binary value as printf does.
 */
#include "models/NumberText.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

using namespace tivora;

TEST(NumberTextTest, IntegerIsPlainAsciiDigitsWhateverTheLocale) {
    // Holds the current default locale. It must be taken before setDefault, because the default is
    // shared by the whole process and later tests would otherwise run with Arabic digits.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt)); // native digits and grouping
    EXPECT_EQ(NumberText::integer(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(NumberText::integer(-3), QStringLiteral("-3"));
    EXPECT_EQ(NumberText::integer(0), QStringLiteral("0"));
    // The lowest value has no positive counterpart in 64 bits, so formatting by negating first
    // would overflow.
    EXPECT_EQ(NumberText::integer(std::numeric_limits<std::int64_t>::min()),
              QStringLiteral("-9223372036854775808"));
    QLocale::setDefault(previous);
}

TEST(NumberTextTest, FixedFollowsCPrintfRounding) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // A negative value that rounds to zero keeps its sign, as -0.04 shows, unlike
    // Decimal::toFixed.
    const Case cases[] = {
        {12.25, 1, "12.2"}, // binary 12.25 is exact: ties to even, where Qt writes "12.3"
        {12.35, 1, "12.3"}, // binary 12.35 is 12.3499...
        {0.05, 1, "0.1"},   // binary 0.05 is 0.05000000000000000277
        {-0.04, 1, "-0.0"}, {2.5, 0, "2"}, {3.5, 0, "4"}, {-3.0, 0, "-3"}, {1e20, 0, "100000000000000000000"},
        {20.0, 1, "20.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText::fixed(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
    }
    EXPECT_EQ(NumberText::oneDecimal(12.25), QStringLiteral("12.2"));
    EXPECT_EQ(NumberText::noDecimals(-2.5), QStringLiteral("-2"));
    EXPECT_EQ(NumberText::noDecimals(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("nan"));
}
