/*
 * Turns decimal amounts into display text in two styles that share roundedAmount as their first
 * step. The monthly text always ends as a whole number, while the currency text keeps two decimals
 * unless the amount is practically whole. CurrencyFormat supplies the symbol, its position and the
 * locale for the latter.
 */
#include "financing/FinancingAmountText.h"

#include <cmath>

namespace tivora::FinancingAmountText {

namespace {

// Cents and the whole number nearest to them, both rounded half away from zero as the amounts were
// computed in doubles.
struct Rounded {
    double cents;
    double whole;
    bool isWhole() const { return std::fabs(cents - whole) < 0.01; }
};

Rounded roundedAmount(const Decimal& amount) {
    const double value = amount.toDouble();
    const double cents = std::round(value * 100) / 100;
    return {cents, std::round(cents)};
}

} // namespace

CurrencyFormat CurrencyFormat::forCode(const QString& code) {
    // Codes are matched exactly, including case, so "eur" falls through to the last line and
    // becomes its own symbol.
    if (code == QLatin1String("EUR")) {
        return {QStringLiteral("€"), QLocale(QStringLiteral("it_IT"))};
    }
    if (code == QLatin1String("SEK")) {
        return {QStringLiteral("kr"), QLocale(QStringLiteral("sv_SE"))};
    }
    if (code == QLatin1String("USD")) {
        return {QStringLiteral("$"), QLocale(QStringLiteral("en_US"))};
    }
    if (code == QLatin1String("GBP")) {
        return {QStringLiteral("£"), QLocale(QStringLiteral("en_GB"))};
    }
    if (code == QLatin1String("CAD")) {
        return {QStringLiteral("CA$"), QLocale(QStringLiteral("en_CA"))};
    }
    return {code, QLocale(QStringLiteral("sv_SE"))};
}

bool CurrencyFormat::symbolFirst() const {
    // "£" is not ASCII: QLatin1String would read its UTF-8 bytes as two characters.
    return symbol == QLatin1String("$") || symbol == QLatin1String("CA$") || symbol == QStringLiteral("£");
}

// Rounding to cents first can create a tie: 13.496 becomes 13.5 and then 14, while 12.5 becomes
// 12. A value that cannot be converted to Decimal or to a 64-bit integer is written as 0.
QString monthlyAmountText(const Decimal& monthlyPayment, const QLocale& locale) {
    const Rounded rounded = roundedAmount(monthlyPayment);
    const double shown = rounded.isWhole() ? rounded.whole : rounded.cents;
    // A number formatter without fraction digits rounds ties to even; done in decimal so that a
    // binary 0.5 is a real tie.
    const auto whole = Decimal::fromDouble(shown).value_or(Decimal()).rounded(0, Decimal::Rounding::halfEven);
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(static_cast<qlonglong>(whole.toInt64().value_or(0)));
}

QString currencyText(const Decimal& amount, const CurrencyFormat& format) {
    const Rounded rounded = roundedAmount(amount);
    // The option is changed on a copy, so the caller's format keeps its own locale settings.
    QLocale grouped = format.locale;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QString number =
        rounded.isWhole() ? grouped.toString(rounded.whole, 'f', 0) : grouped.toString(rounded.cents, 'f', 2);
    if (format.symbolFirst()) {
        return format.symbol + number;
    }
    return number + QLatin1Char(' ') + format.symbol;
}

} // namespace tivora::FinancingAmountText
