#pragma once

#include "models/Decimal.h"

#include <QLocale>
#include <QString>

// The amount texts of the financing cells and the breakdown popover.
namespace tivora::FinancingAmountText {

// How amounts of one currency are written: its symbol and the locale of its digits and separators.
struct CurrencyFormat {
    QString symbol;
    QLocale locale;

    // The five known codes (EUR, SEK, USD, GBP, CAD) with their symbol and locale; any other code is
    // its own symbol, written in the Swedish manner.
    static CurrencyFormat forCode(const QString& code);
    // "$", "CA$" and "£" go before the number, every other symbol after it and a space.
    bool symbolFirst() const;
};

// The monthly instalment of a financing cell: rounded to cents, shown whole when within a cent of a
// whole number (1299.999 -> "1300"), otherwise with no decimals and ties to even; no grouping, no
// currency, the digits of `locale`.
QString monthlyAmountText(const Decimal& monthlyPayment, const QLocale& locale = QLocale());

// An amount of the breakdown popover: grouped, whole when within a cent of a whole number, otherwise
// two decimals; with the symbol before or after ("1 299 kr", "$12.50", "12,50 €").
QString currencyText(const Decimal& amount, const CurrencyFormat& format);

} // namespace tivora::FinancingAmountText
