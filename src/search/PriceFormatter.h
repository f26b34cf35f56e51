#pragma once

#include "models/Decimal.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace tivora {

// Price texts of the result rows: whole currency units in the tenant's currency and locale. Amounts are
// cut toward zero from the decimal (1234.99 shows as 1234), never rounded.
//
// Qt writes some negative currency amounts in parentheses (fr_FR, nb_NO); a price list shows them with
// the locale's minus sign instead. The whole-unit text is built from the locale's own pattern (taken
// once from QLocale and checked against it) so that 100 000 rows are formatted without a QLocale call
// each.
class PriceFormatter {
public:
    // "kr" for the Nordic tenants and any unknown one, "€" for the euro tenants; lower-cases the tenant.
    static QString currencySymbol(const QString& tenant);
    // The locale by symbol and tenant, the tenant compared exactly: "€" → fr_FR; "kr" → sv_SE, da_DK,
    // nb_NO for "se", "dk", "no", else fi_FI; any other symbol → the system locale.
    static QLocale localeFor(const QString& symbol, const QString& tenant);

    // The formatter of one tenant (symbol and locale chosen as above).
    explicit PriceFormatter(const QString& tenant);
    PriceFormatter(const QString& symbol, const QLocale& locale);

    const QString& symbol() const { return m_symbol; }
    const QLocale& locale() const { return m_locale; }

    // The text of a whole amount ("1 234 kr" with no-break spaces in sv_SE).
    QString formatCurrency(qint64 amount) const;
    // The text of a price cut toward zero to whole units; a missing price shows as 0.
    QString formatPrice(const std::optional<Decimal>& price) const;

private:
    QString formatDigits(const QString& digits, bool negative) const;
    QString groupDigits(const QString& digits) const;
    void learnPattern();

    QString m_symbol;
    QLocale m_locale;
    // Pattern of a positive and a negative amount around the grouped digits.
    QString m_prefix, m_suffix, m_negativePrefix, m_negativeSuffix;
    QString m_groupSeparator;
    bool m_patternUsable = false;
};

} // namespace tivora
