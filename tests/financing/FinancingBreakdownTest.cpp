/*
 * Checks what a breakdown derives from one financing option and the calculation it came from: the
 * main product's share of the instalment, the residual state, and which rows, lines and badges
 * show. Each case starts from option24, sets only the fields it is about, and asks a fresh
 * breakdown, so no state carries over between expectations.
 */
#include "financing/FinancingBreakdown.h"

#include <gtest/gtest.h>

using namespace tivora;
using Residual = FinancingBreakdown::Residual;

namespace {

Decimal dec(const char* text) {
    return Decimal::parse(std::string_view(text)).value();
}

// No plan, insurance or residual is set, and the payments agree with each other: 500 × 24 = 12000.
FinancingOption option24() {
    FinancingOption option;
    option.period_months = 24;
    option.monthly_payment = dec("500");
    option.total_payment = dec("12000");
    return option;
}

// The defaults stand for absent values. An empty QString is not the same as leaving the argument
// out, which the description case below relies on.
FinancingBreakdown breakdown(const FinancingOption& option, FinancingCalculationResult result = {},
                             std::optional<QString> partner = {}, std::optional<QString> offer = {},
                             std::optional<QString> description = {}) {
    return FinancingBreakdown(option, result, partner, offer, description);
}

} // namespace

TEST(FinancingBreakdownTest, MainProductSubtractsThePartsThatArePresentShownOrNot) {
    FinancingOption option = option24();
    option.protexa_monthly_payment = dec("41.67");
    option.includes_protexa = true;
    option.insurance_monthly_cost = dec("12.50");
    option.includes_insurance = true;
    // 500 − 41.67 − 12.50 = 445.83.
    EXPECT_EQ(breakdown(option).mainProductAmount(), dec("445.83"));
    EXPECT_TRUE(breakdown(option).showsProtexaRow());
    EXPECT_TRUE(breakdown(option).showsInsuranceRow());

    // A plan part without the option's flag: no row, but still subtracted.
    option.includes_protexa = false;
    EXPECT_FALSE(breakdown(option).showsProtexaRow());
    EXPECT_EQ(breakdown(option).mainProductAmount(), dec("445.83"));
    // With no parts to subtract, the whole instalment belongs to the main product.
    EXPECT_EQ(breakdown(option24()).mainProductAmount(), dec("500"));
}

TEST(FinancingBreakdownTest, ResidualSectionAndOptionalLines) {
    FinancingCalculationResult withResiduals;
    withResiduals.has_residual_values = true;
    FinancingOption applied = option24();
    applied.residual_value = dec("2400");
    applied.residual_percentage = dec("20");
    FinancingOption zero = option24();
    zero.residual_value = dec("0");

    // The applied state needs both sides: residual values in the calculation and an amount above 0
    // on the option.
    EXPECT_EQ(breakdown(applied, withResiduals).residual(), Residual::applied);
    // The percentage text comes from the option alone. It is present here although the default
    // result has no residual values, and 20 is written with one decimal.
    EXPECT_EQ(breakdown(applied).residualPercentText(), QStringLiteral("20.0%"));
    EXPECT_EQ(breakdown(option24()).residualPercentText(), std::nullopt);
    // A residual of 0 counts as none; without residual values in the calculation the warning shows.
    EXPECT_EQ(breakdown(zero, withResiduals).residual(), Residual::none);
    EXPECT_EQ(breakdown(zero).residual(), Residual::unavailable);

    // A partner without an offer is not enough; the line needs both names.
    EXPECT_FALSE(breakdown(option24(), {}, QStringLiteral("Partner"), std::nullopt).showsPartnerLine());
    EXPECT_TRUE(
        breakdown(option24(), {}, QStringLiteral("Partner"), QStringLiteral("Offer")).showsPartnerLine());
    // A description that is present but empty is treated like a missing one.
    EXPECT_FALSE(breakdown(option24(), {}, {}, {}, QString()).showsDescription());
    EXPECT_TRUE(breakdown(option24(), {}, {}, {}, QStringLiteral("0% interest")).showsDescription());

    // The insurance flag is set on the calculation only. The option itself carries no insurance,
    // yet badges and highlight follow.
    FinancingCalculationResult insured;
    insured.insurance_included = true;
    EXPECT_TRUE(breakdown(option24(), insured).showsBadges());
    EXPECT_TRUE(FinancingBreakdown::highlightsAmount(insured));
    EXPECT_FALSE(FinancingBreakdown::highlightsAmount({}));
}
