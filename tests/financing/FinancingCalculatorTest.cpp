/*
 * Works through the instalment calculation with a table of hand-computed cases, then pins the
 * plan's year count and the log lines of the plan check. Small builders wrap one another: request,
 * withPlan, tradeIn, row, rental, insured and residual make the inputs, and option, withResidual,
 * withPlanShare and withInsurance make the expected options from literal numbers. The table goes
 * through FinancingService::shared(), while the later tests call FinancingCalculator directly. For
 * each test the fixture diverts the log into lines and removes that sink again afterwards.
 */
#include "financing/FinancingCalculator.h"

#include "financing/FinancingService.h"
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace tivora;

namespace {

Decimal d(const char* text) {
    return Decimal::parse(std::string_view(text)).value();
}

// Without further wrapping there is no trade-in and no plan. The partner and offer equal those set
// by row, so a row matches unless a test changes them.
FinancingCalculationRequest request(const char* price, QList<std::int64_t> periods) {
    FinancingCalculationRequest r;
    r.product_price = d(price);
    r.product_category = QStringLiteral("Laptop");
    r.product_subcategory = QStringLiteral("MacBook Air 13 M3");
    r.tenant_id = QStringLiteral("se");
    r.financing_partner = QStringLiteral("Nordkredit");
    r.offer = QStringLiteral("Flex");
    r.periods = std::move(periods);
    return r;
}

// No variant is set, so the row counts as plain until rental wraps it. The fixed factor is far too
// large on purpose: on a price of 10000 it would give 99900, which no expectation could miss.
FinancingPriceFactor row(const char* floor, std::int64_t months, const char* factor) {
    FinancingPriceFactor f;
    f.financing_partner = QStringLiteral("Nordkredit");
    f.offer = QStringLiteral("Flex");
    f.amount_floor = d(floor);
    f.period_months = months;
    f.price_factor_fixed = d("9.99"); // never used by the calculator
    f.price_factor_flexible = d(factor);
    return f;
}

// The variant is a parameter because its spelling matters: "rENTal" is still a rental, but "rental
// " with a trailing space is treated as plain.
FinancingPriceFactor rental(FinancingPriceFactor f, const char* variant = "rental") {
    f.financing_variant = QString::fromUtf8(variant);
    return f;
}

// includeProtexa decides whether the plan's cost is part of the insured amount, not whether the
// customer gets the plan. With price 10000, a plan of 600 and a rate of 0.06, the monthly share is
// 10600 × 0.06 ÷ 12 = 53 with it and 10000 × 0.06 ÷ 12 = 50 without. The divisor is 12 for every
// term, as the rate is yearly.
FinancingPriceFactor insured(FinancingPriceFactor f, const char* rate, bool includeProtexa = false) {
    f.include_insurance = true;
    f.insurance_yearly_rate = d(rate);
    f.include_protexa = includeProtexa;
    return f;
}

// The model is a fragment looked for inside the requested subcategory, ignoring case, so "air" and
// "MacBook" both match "MacBook Air 13 M3" and "Pro" does not. The category must be present and
// equal apart from case, and the term must be the same.
FinancingResidualValue residual(std::optional<QString> category, const char* model, std::int64_t months,
                                const char* percent) {
    FinancingResidualValue r;
    r.category = std::move(category);
    r.model = QString::fromUtf8(model);
    r.period_months = months;
    r.residual_value_percent = d(percent);
    return r;
}

// The price is per year. The plan cost T is that price times the started years, halved with the
// rebate: 600 over 24 months with rebate gives 600 × 2 × 0.5 = 600. With userSwitch off the plan
// adds no share of its own, yet an insured row can still count T.
FinancingCalculationRequest withPlan(FinancingCalculationRequest r, const char* yearlyPrice, bool userSwitch,
                                     bool rebate = false) {
    r.protexa_product = ProtexaProductInfo{QStringLiteral("PX-CARE"), d(yearlyPrice), std::nullopt};
    r.include_protexa_override = userSwitch;
    r.protexa_rebate = rebate;
    return r;
}

FinancingCalculationRequest tradeIn(FinancingCalculationRequest r) {
    r.forward_trade_in = true;
    return r;
}

// The fields not named here keep their defaults, so a bare option also claims that there is no
// residual, no plan and no insurance.
FinancingOption option(std::int64_t months, const char* monthly, const char* total, const char* factor) {
    return FinancingOption{.period_months = months,
                           .monthly_payment = d(monthly),
                           .total_payment = d(total),
                           .price_factor_used = d(factor)};
}

// The amount can be absent while the percentage is given, because a matching residual row of 0 %
// leaves only the percentage behind.
FinancingOption withResidual(FinancingOption o, std::optional<Decimal> amount, const char* percent) {
    o.residual_value = amount;
    o.residual_percentage = d(percent);
    return o;
}

FinancingOption withPlanShare(FinancingOption o, const char* monthly, const char* total,
                              bool rebate = false) {
    o.includes_protexa = true;
    o.protexa_monthly_payment = d(monthly);
    o.protexa_total_payment = d(total);
    o.protexa_rebate_applied = rebate;
    return o;
}

// As with the plan, the total builds on the rounded share: 5.025 becomes 5.03, and 5.03 × 12 =
// 60.36.
FinancingOption withInsurance(FinancingOption o, const char* monthly, const char* total) {
    o.includes_insurance = true;
    o.insurance_monthly_cost = d(monthly);
    o.insurance_total_cost = d(total);
    return o;
}

// The dash keeps a missing value apart from a stored 0, a difference the 0 % residual case depends
// on.
std::string text(const std::optional<Decimal>& value) {
    return value ? value->toStdString() : "-";
}

// One line per option, so that a failing example shows every field side by side.
std::string describe(const QList<FinancingOption>& options) {
    std::ostringstream out;
    for (const FinancingOption& o : options) {
        out << o.period_months << "m: monthly " << o.monthly_payment.toStdString() << " total "
            << o.total_payment.toStdString() << " f " << o.price_factor_used.toStdString() << " residual "
            << text(o.residual_value) << " pct " << text(o.residual_percentage) << " plan "
            << o.includes_protexa << " " << text(o.protexa_monthly_payment) << " "
            << text(o.protexa_total_payment) << " rebate " << o.protexa_rebate_applied << " insurance "
            << o.includes_insurance << " " << text(o.insurance_monthly_cost) << " "
            << text(o.insurance_total_cost) << "\n";
    }
    return out.str();
}

// The expected options are listed in the order of the requested terms, whatever the order of the
// rows. Rows for 36 and 12 months with terms 12, 24 and 36 give options for 12 and then 36.
struct Example {
    const char* name;
    FinancingCalculationRequest request;
    QList<FinancingPriceFactor> rows;
    QList<FinancingResidualValue> residuals;
    QList<FinancingOption> expected;
};

class FinancingCalculatorTest : public ::testing::Test {
protected:
    // The calculator writes a block of lines per term; the table does not look at them.
    void SetUp() override {
        // The lambda captures this and appends to lines, so the sink must not outlive the fixture
        // object.
        Log::setSink([this](const QString& line) { lines << line; });
    }
    // An empty sink replaces the capturing one before the fixture is destroyed; otherwise the next
    // log line would write to a dead object.
    void TearDown() override { Log::setSink({}); }
    QStringList lines;
};

} // namespace

// Each expectation is worked out by hand from the rules: P price, f factor, n months, R residual
// amount, T plan cost for the term, shares summed unrounded and the instalment rounded once.
TEST_F(FinancingCalculatorTest, WorkedExamples) {
    // The highest floor that does not exceed the price wins. For 15000 both 0 and 10000 qualify,
    // and 10000 gives the factor 0.09.
    const QList<FinancingPriceFactor> floors = {row("0", 12, "0.10"), row("10000", 12, "0.09"),
                                                row("20000", 12, "0.08")};
    // On a price of 12000 this makes R = 3000. A plain row finances the price less R: (12000 −
    // 3000) × 0.05 = 450. A rental row charges the factor on price plus R and then takes off 2 × R
    // ÷ n: 15000 × 0.03 − 6000 ÷ 24 = 200.
    const QList<FinancingResidualValue> quarter = {
        residual(QStringLiteral("Laptop"), "MacBook Air", 24, "25")};
    // This row and otherOffer differ from the request only by a lower-case first letter and stand
    // before the valid row. If case were ignored, a price of 1000 would give 500 instead of 40.
    FinancingPriceFactor otherPartner = row("0", 12, "0.5");
    otherPartner.financing_partner = QStringLiteral("nordkredit");
    FinancingPriceFactor otherOffer = row("0", 12, "0.5");
    otherOffer.offer = QStringLiteral("flex");

    // An option's total is the rounded instalment times the term: 1799.9991 becomes 1800, and 1800
    // × 12 = 21600. Halves go away from zero, as 874.5 gives 875, where ties to even would give
    // 874. Stored shares have two decimals, but the instalment is built from the unrounded ones:
    // 540 + 48 = 588 for the 18-month rental, and 500 + 30 + 39.75 = 569.75, shown as 570, for the
    // insured plan.
    const std::vector<Example> examples = {
        // Row choice.
        {"15 000 uses the 10 000 floor: 15000 × 0.09",
         request("15000", {12}),
         floors,
         {},
         {option(12, "1350", "16200", "0.09")}},
        {"5 000 uses the 0 floor: 5000 × 0.10",
         request("5000", {12}),
         floors,
         {},
         {option(12, "500", "6000", "0.10")}},
        {"a price equal to a floor qualifies: 20000 × 0.08",
         request("20000", {12}),
         floors,
         {},
         {option(12, "1600", "19200", "0.08")}},
        {"one cent below a floor does not: 19999.99 × 0.09 = 1799.9991",
         request("19999.99", {12}),
         floors,
         {},
         {option(12, "1800", "21600", "0.09")}},
        {"equal floors: the earlier row",
         request("1000", {12}),
         {row("0", 12, "0.07"), row("0", 12, "0.06")},
         {},
         {option(12, "70", "840", "0.07")}},
        {"partner and offer match exactly, term must agree",
         request("1000", {12}),
         {otherPartner, otherOffer, row("0", 24, "0.5"), row("0", 12, "0.04")},
         {},
         {option(12, "40", "480", "0.04")}},
        {"a term without a factor gets no option",
         request("10000", {12, 24, 36}),
         {row("0", 36, "0.03"), row("0", 12, "0.09")},
         {},
         {option(12, "900", "10800", "0.09"), option(36, "300", "10800", "0.03")}},
        {"an empty factor list gives no options", request("10000", {12, 24}), {}, {}, {}},
        {"no terms give no options", request("10000", {}), floors, {}, {}},
        {"a term of no months is skipped",
         request("10000", {0, 12}),
         {rental(row("0", 0, "0.09")), row("0", 12, "0.09")},
         {},
         {option(12, "900", "10800", "0.09")}},

        // Rental against plain, residual values.
        {"rental in any letter case, no residual: 10000 × 0.09",
         request("10000", {12}),
         {rental(row("0", 12, "0.09"), "rENTal")},
         {},
         {option(12, "900", "10800", "0.09")}},
        {"rental with residual: 15000 × 0.03 − 2 × 3000 ÷ 24 = 450 − 250",
         tradeIn(request("12000", {24})),
         {rental(row("0", 24, "0.03"), "Rental")},
         quarter,
         {withResidual(option(24, "200", "4800", "0.03"), d("3000"), "25")}},
        {"another variant text is plain: (12000 − 3000) × 0.05",
         tradeIn(request("12000", {24})),
         {rental(row("0", 24, "0.05"), "rental ")},
         quarter,
         {withResidual(option(24, "450", "10800", "0.05"), d("3000"), "25")}},
        {"rental half rounds away from zero: 9000 × 0.0525 − 2000 ÷ 8 = 222.5",
         tradeIn(request("8000", {8})),
         {rental(row("0", 8, "0.0525"))},
         {residual(QStringLiteral("laptop"), "air", 8, "12.5")},
         {withResidual(option(8, "223", "1784", "0.0525"), d("1000"), "12.5")}},
        {"rental with a repeating fraction: 330 − 2000 ÷ 36 = 274.44…",
         tradeIn(request("10000", {36})),
         {rental(row("0", 36, "0.03"))},
         {residual(QStringLiteral("Laptop"), "MacBook", 36, "10")},
         {withResidual(option(36, "274", "9864", "0.03"), d("1000"), "10")}},
        {"forward trade-in off ignores residual rows",
         request("12000", {24}),
         {row("0", 24, "0.05")},
         quarter,
         {option(24, "600", "14400", "0.05")}},
        {"a residual of 0 % is kept as a percentage only",
         tradeIn(request("12000", {24})),
         {row("0", 24, "0.05")},
         {residual(QStringLiteral("Laptop"), "MacBook Air", 24, "0")},
         {withResidual(option(24, "600", "14400", "0.05"), std::nullopt, "0")}},
        {"the first residual row with category, model and term wins: (12000 − 1200) × 0.05",
         tradeIn(request("12000", {24})),
         {row("0", 24, "0.05")},
         {residual(std::nullopt, "MacBook Air", 24, "50"),
          residual(QStringLiteral("Laptop"), "Pro", 24, "40"),
          residual(QStringLiteral("Laptop"), "MacBook Air", 36, "30"),
          residual(QStringLiteral("LAPTOP"), "macbook AIR", 24, "10"),
          residual(QStringLiteral("Laptop"), "Air", 24, "20")},
         {withResidual(option(24, "540", "12960", "0.05"), d("1200"), "10")}},

        // Plan share.
        {"plan with rebate: T = 600 × 2 × 0.5, 500 + 30",
         withPlan(request("10000", {24}), "600", true, true),
         {row("0", 24, "0.05")},
         {},
         {withPlanShare(option(24, "530", "12720", "0.05"), "30", "720", true)}},
        {"plan over an 18-month rental counts two years: 540 + 800 × 0.06",
         withPlan(request("9000", {18}), "400", true),
         {rental(row("0", 18, "0.06"))},
         {},
         {withPlanShare(option(18, "588", "10584", "0.06"), "48", "864")}},
        {"plan share 16.75 × 0.06 = 1.005 rounds to 1.01",
         withPlan(request("1000", {12}), "16.75", true),
         {row("0", 12, "0.06")},
         {},
         {withPlanShare(option(12, "61", "732", "0.06"), "1.01", "12.12")}},
        {"plan share 12.344 is stored as 12.34",
         withPlan(request("0", {12}), "246.88", true),
         {row("0", 12, "0.05")},
         {},
         {withPlanShare(option(12, "12", "144", "0.05"), "12.34", "148.08")}},
        {"plan share 12.346 is stored as 12.35",
         withPlan(request("0", {12}), "246.92", true),
         {row("0", 12, "0.05")},
         {},
         {withPlanShare(option(12, "12", "144", "0.05"), "12.35", "148.2")}},
        {"a plan without a price is not included",
         withPlan(request("10000", {12}), "0", true),
         {row("0", 12, "0.09")},
         {},
         {option(12, "900", "10800", "0.09")}},

        // Insurance share.
        {"plan switched off but insured by the row: 900 + 10600 × 0.06 ÷ 12",
         withPlan(request("10000", {12}), "600", false),
         {insured(row("0", 12, "0.09"), "0.06", true)},
         {},
         {withInsurance(option(12, "953", "11436", "0.09"), "53", "636")}},
        {"plan and insured plan with rebate: 500 + 30 + 10600 × 0.045 ÷ 12",
         withPlan(request("10000", {24}), "600", true, true),
         {insured(row("0", 24, "0.05"), "0.045", true)},
         {},
         {withInsurance(withPlanShare(option(24, "570", "13680", "0.05"), "30", "720", true), "39.75",
                        "954")}},
        {"the plan is insured only when the row includes it",
         withPlan(request("10000", {12}), "600", false),
         {insured(row("0", 12, "0.09"), "0.06")},
         {},
         {withInsurance(option(12, "950", "11400", "0.09"), "50", "600")}},
        {"an insurance rate of 0 adds nothing",
         request("10000", {12}),
         {insured(row("0", 12, "0.09"), "0")},
         {},
         {option(12, "900", "10800", "0.09")}},
        {"insurance share 1340 × 0.045 ÷ 12 = 5.025 rounds to 5.03",
         request("1340", {12}),
         {insured(row("0", 12, "0.05"), "0.045")},
         {},
         {withInsurance(option(12, "72", "864", "0.05"), "5.03", "60.36")}},

        // One rounding of the unrounded sum.
        {"100.4 + 0.404 = 100.804 gives 101, not 100 + 0.40",
         withPlan(request("1004", {12}), "4.04", true),
         {row("0", 12, "0.1")},
         {},
         {withPlanShare(option(12, "101", "1212", "0.1"), "0.4", "4.8")}},
        {"874.5 gives 875",
         request("17490", {12}),
         {row("0", 12, "0.05")},
         {},
         {option(12, "875", "10500", "0.05")}},
        {"874.49 gives 874",
         request("17489.8", {12}),
         {row("0", 12, "0.05")},
         {},
         {option(12, "874", "10488", "0.05")}},
    };

    for (const Example& example : examples) {
        // Many rows share the same few expectations, so the name is what tells a reader which one
        // failed.
        SCOPED_TRACE(example.name);
        const FinancingCalculationResult result =
            FinancingService::shared().calculateFinancing(example.request, example.rows, example.residuals);
        // Comparing text covers the number and order of the options as well as their fields, and
        // an empty list on both sides gives two empty strings.
        EXPECT_EQ(describe(result.options), describe(example.expected));
        EXPECT_EQ(result.product_price, example.request.product_price);
        EXPECT_EQ(result.offer_used, example.request.offer);
        // The expected summary flags are derived from the expected options rather than written
        // into each row. For an example without options they are all false.
        const auto any = [&](auto predicate) {
            return std::any_of(example.expected.cbegin(), example.expected.cend(), predicate);
        };
        // The flag follows the percentage, not the amount, so a residual row of 0 % sets it
        // although no amount is stored.
        EXPECT_EQ(result.has_residual_values,
                  any([](const auto& o) { return o.residual_percentage.has_value(); }));
        // A plan that is switched off but insured by the row sets the insurance flag alone.
        EXPECT_EQ(result.protexa_product_included, any([](const auto& o) { return o.includes_protexa; }));
        EXPECT_EQ(result.insurance_included, any([](const auto& o) { return o.includes_insurance; }));
    }
}

TEST_F(FinancingCalculatorTest, PlanYearsCountEveryTouchedYear) {
    // A started year counts as a full one: 12 months are one year, and 13 months are already two.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{1, 1},  {12, 1}, {13, 2},
                                                           {18, 2}, {24, 2}, {60, 5}};
    for (const auto& [months, years] : cases) {
        EXPECT_EQ(FinancingCalculator::planYears(months), years) << months;
    }
}

TEST_F(FinancingCalculatorTest, LogsThePlanChecksOfEveryComputedTerm) {
    // Three terms are requested but only 12 and 36 have a factor. The 24-month term is left before
    // the plan check and must not log anything.
    FinancingCalculationRequest r = withPlan(request("10000", {12, 24, 36}), "599.5", true, true);
    FinancingCalculator::calculate(r, {row("0", 12, "0.09"), row("0", 36, "0.03")}, {});
    // T = 599.5 × 1 × 0.5 = 299.75 and 299.75 × 0.09 = 26.9775; over 36 months T = 899.25, share 26.9775.
    const QStringList expected = {
        QStringLiteral("🔍 [Protexa] Checking Protexa for 12 months:"),
        QStringLiteral("  - include_protexa (user toggle): true"),
        QStringLiteral("  - shouldIncludeProtexa: true"),
        QStringLiteral("  - protexa_product exists: true"),
        QStringLiteral("  - protexa_rebate: true"),
        QStringLiteral("  - protexa_product yearly price: 599.5 kr"),
        QStringLiteral("  - financing years: 1"),
        QStringLiteral("✅ [Protexa] Including Protexa: monthly=26.98 kr, total=323.76 kr, rebate=true"),
        QStringLiteral("🔍 [Protexa] Checking Protexa for 36 months:"),
        QStringLiteral("  - include_protexa (user toggle): true"),
        QStringLiteral("  - shouldIncludeProtexa: true"),
        QStringLiteral("  - protexa_product exists: true"),
        QStringLiteral("  - protexa_rebate: true"),
        QStringLiteral("  - protexa_product yearly price: 599.5 kr"),
        QStringLiteral("  - financing years: 3"),
        QStringLiteral("✅ [Protexa] Including Protexa: monthly=26.98 kr, total=971.28 kr, rebate=true"),
    };
    // The whole list is compared, so an extra line, a missing one or a changed order fails. The
    // logged totals use the rounded share: 26.98 × 12 = 323.76 and 26.98 × 36 = 971.28.
    EXPECT_EQ(lines, expected);

    // The sink only appends, so the lines of the first calculation have to go before the second is
    // checked.
    lines.clear();
    FinancingCalculator::calculate(request("10000", {12}), {row("0", 12, "0.09")}, {});
    // Without a plan product the lines for the yearly price and the financing years are left out,
    // and the block ends with the refusal.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("🔍 [Protexa] Checking Protexa for 12 months:"),
                         QStringLiteral("  - include_protexa (user toggle): false"),
                         QStringLiteral("  - shouldIncludeProtexa: false"),
                         QStringLiteral("  - protexa_product exists: false"),
                         QStringLiteral("  - protexa_rebate: false"),
                         QStringLiteral("❌ [Protexa] NOT including Protexa (one or more conditions failed)"),
                     }));
}
