/*
 * Checks how Decimal amounts turn into text in two forms: an ungrouped whole number, and a
 * currency string whose symbol, separators and decimals follow the currency code. Both tests are
 * tables that pair an amount, parsed by dec, with the exact string expected, and print the amount
 * when a row fails.
 */
#include "financing/FinancingAmountText.h"

#include <gtest/gtest.h>

using namespace tivora;
using namespace tivora::FinancingAmountText;

namespace {

Decimal dec(const char* text) {
    return Decimal::parse(std::string_view(text)).value();
}

} // namespace

TEST(FinancingAmountTextTest, MonthlyAmountIsAPlainWholeNumber) {
    const QLocale c = QLocale::c();
    struct Case {
        const char* amount;
        const char* text;
    };
    // An exact half goes to the even neighbour, so 1298.5 gives 1298, while one cent more,
    // 1298.51, is past the tie and gives 1299.
    const Case cases[] = {
        {"1299", "1299"},                         // no grouping, no decimals, no currency
        {"1299.999", "1300"},                     // rounds to 1300.00, within a cent of 1300
        {"0", "0"},           {"1299.5", "1300"}, // not whole: shown without decimals, ties to even
        {"1298.5", "1298"},   {"1298.51", "1299"},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(monthlyAmountText(dec(testCase.amount), c), QString::fromLatin1(testCase.text))
            << testCase.amount;
    }
    // Never grouped, whatever the locale.
    EXPECT_EQ(monthlyAmountText(dec("123456"), QLocale(QStringLiteral("en_US"))), QStringLiteral("123456"));
}

TEST(FinancingAmountTextTest, CurrencyTextPerCurrency) {
    // Qt's Swedish group separator is a non-breaking space, so a plain space typed into the
    // expected text would not match.
    const QString svGroup = QLocale(QStringLiteral("sv_SE")).groupSeparator();
    const QString svDecimal = QLocale(QStringLiteral("sv_SE")).decimalPoint();
    struct Case {
        const char* code;
        const char* amount;
        QString text;
    };
    // 99.996 rounds to 100.00 and then drops its decimals like any whole amount, while 12.5 is
    // padded to 12.50. NOK is grouped like SEK but shows its code instead of kr.
    const Case cases[] = {
        {"SEK", "1299", "1" + svGroup + "299 kr"},
        {"SEK", "1299.5", "1" + svGroup + "299" + svDecimal + "50 kr"},
        {"SEK", "99.996", "100 kr"},
        {"USD", "12.5", "$12.50"},
        {"GBP", "12.5", QStringLiteral("£12.50")},
        {"CAD", "1000", "CA$1,000"},
        {"EUR", "12.5", QStringLiteral("12,50 €")},
        {"NOK", "1299", "1" + svGroup + "299 NOK"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(currencyText(dec(c.amount), CurrencyFormat::forCode(QString::fromLatin1(c.code))), c.text)
            << c.code << " " << c.amount;
    }
}
