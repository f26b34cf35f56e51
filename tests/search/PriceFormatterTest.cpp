#include "search/PriceFormatter.h"

#include <gtest/gtest.h>

namespace tivora {
namespace {

// No-break space, narrow no-break space and the minus sign, spelled out so that a test can never pass
// with an ordinary space by accident.
const QString NBSP = QStringLiteral("\u00a0");
const QString NNBSP = QStringLiteral("\u202f");
const QString MINUS = QStringLiteral("\u2212");

TEST(PriceFormatterTest, SymbolAndLocaleFollowTheTenant) {
    struct Case {
        QString tenant;
        QString symbol;
        QString locale;
    };
    const Case cases[] = {
        {"se", "kr", "sv_SE"},
        {"dk", "kr", "da_DK"},
        {"no", "kr", "nb_NO"},
        {"fi", "kr", "fi_FI"},
        {"it", "€", "fr_FR"},
        {"fr", "€", "fr_FR"},
        {"ee", "€", "fr_FR"},
        {"lv", "€", "fr_FR"},
        {"lt", "€", "fr_FR"},
        // The symbol lookup lower-cases, the locale lookup does not.
        {"SE", "kr", "fi_FI"},
        {"IT", "€", "fr_FR"},
        {"de", "kr", "fi_FI"},
        {"", "kr", "fi_FI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenant.toStdString());
        const QString symbol = PriceFormatter::currencySymbol(c.tenant);
        EXPECT_EQ(symbol, c.symbol);
        EXPECT_EQ(PriceFormatter::localeFor(symbol, c.tenant).name(), c.locale);
    }
    EXPECT_EQ(PriceFormatter::localeFor("$", "se"), QLocale::system());
}

TEST(PriceFormatterTest, WholeUnitsCutTowardZeroInTheTenantsLocale) {
    struct Case {
        QString tenant;
        std::optional<const char*> price;
        QString text;
    };
    const Case cases[] = {
        {"se", "1234.99", "1" + NBSP + "234" + NBSP + "kr"},
        {"se", "99.90", "99" + NBSP + "kr"},
        {"se", "99.10", "99" + NBSP + "kr"},
        {"se", std::nullopt, "0" + NBSP + "kr"},
        {"se", "0.99", "0" + NBSP + "kr"},
        {"se", "1234567", "1" + NBSP + "234" + NBSP + "567" + NBSP + "kr"},
        {"dk", "1234.5", "1.234" + NBSP + "kr"},
        {"fi", "20000", "20" + NBSP + "000" + NBSP + "kr"},
        {"no", "1234", "kr" + NBSP + "1" + NBSP + "234"},
        {"it", "1234.99", "1" + NNBSP + "234" + NBSP + "€"},
        // Negative amounts keep a minus sign where Qt would write accounting parentheses.
        {"se", "-2.7", MINUS + "2" + NBSP + "kr"},
        {"dk", "-1234", "-1.234" + NBSP + "kr"},
        {"it", "-2", "-2" + NBSP + "€"},
        {"no", "-2", "kr" + NBSP + MINUS + "2"},
        // A cut toward zero, so a negative fraction of a unit is 0.
        {"se", "-0.5", "0" + NBSP + "kr"},
        // Beyond 64 bits still gives a grouped amount.
        {"se", "12345678901234567890123",
         "12" + NBSP + "345" + NBSP + "678" + NBSP + "901" + NBSP + "234" + NBSP + "567" + NBSP + "890" +
             NBSP + "123" + NBSP + "kr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenant.toStdString() + " " + (c.price ? *c.price : "none"));
        const PriceFormatter formatter(c.tenant);
        const std::optional<Decimal> price =
            c.price ? Decimal::parse(std::string_view(*c.price)) : std::optional<Decimal>();
        EXPECT_EQ(formatter.formatPrice(price), c.text);
    }
}

TEST(PriceFormatterTest, LearntPatternAgreesWithQLocaleForPositiveAmounts) {
    for (const char* tenant : {"se", "dk", "no", "fi", "it"}) {
        const PriceFormatter formatter{QString::fromLatin1(tenant)};
        for (qint64 amount : {0LL, 7LL, 12LL, 999LL, 1000LL, 9999LL, 10000LL, 123456LL, 1000000LL,
                              std::numeric_limits<qint64>::max()}) {
            EXPECT_EQ(formatter.formatCurrency(amount),
                      formatter.locale().toCurrencyString(qlonglong(amount), formatter.symbol()))
                << tenant << " " << amount;
        }
    }
}

} // namespace
} // namespace tivora
