/*
 * Walks the requested terms in order and, for each, picks a price-factor row, looks up a residual,
 * then adds the main, plan and insurance shares into one numerator that is divided by 12 × months
 * at the end. The lookup helpers return pointers into the caller's lists, so those lists must stay
 * unchanged while a term is computed. The rounded plan and insurance amounts stored in an option
 * are side figures and do not feed the numerator. The flags on the result are only switched on, so
 * one term is enough to set them for the whole result.
 */
#include "financing/FinancingCalculator.h"

#include "platform/Log.h"

namespace tivora {

namespace {

// Exact decimals for 0.5 and 0.01, so that halving and taking a percentage are multiplications,
// which need no rounding.
const Decimal half = Decimal::fromParts(5, -1);
const Decimal hundredth = Decimal::fromParts(1, -2);

QString flagText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Of the rows for this partner, offer and term whose floor the price reaches, the one with the highest
// floor; among equal floors the earliest in the list.
const FinancingPriceFactor* chooseRow(const FinancingCalculationRequest& request,
                                      const QList<FinancingPriceFactor>& rows, std::int64_t months) {
    const FinancingPriceFactor* chosen = nullptr;
    for (const FinancingPriceFactor& row : rows) {
        // A price equal to the floor qualifies. With floors 0, 5000 and 10000 and a price of 7000,
        // the first two rows pass and 5000 is chosen.
        if (row.period_months != months || row.financing_partner != request.financing_partner ||
            row.offer != request.offer || request.product_price < row.amount_floor) {
            continue;
        }
        // The comparison must stay strict: with >= a later row would displace an earlier one that
        // has the same floor.
        if (!chosen || row.amount_floor > chosen->amount_floor) {
            chosen = &row;
        }
    }
    return chosen;
}

// Returns the first row that fits, not the closest: if a row for "pro" stands before one for "pro
// max", the subcategory "Pro Max" takes the former. The pointer is null when no row fits.
const FinancingResidualValue* findResidual(const FinancingCalculationRequest& request,
                                           const QList<FinancingResidualValue>& rows, std::int64_t months) {
    const QString category = request.product_category.toLower();
    const QString subcategory = request.product_subcategory.toLower();
    for (const FinancingResidualValue& row : rows) {
        if (row.period_months == months && row.category && row.category->toLower() == category &&
            subcategory.contains(row.model.toLower())) {
            return &row;
        }
    }
    return nullptr;
}

// Runs for each computed term before the plan is decided, so the conditions are logged for
// refusals too. The yearly price and the years appear only when the request carries a product.
void logPlanChecks(const FinancingCalculationRequest& request, std::int64_t months, std::int64_t years) {
    Log::write(QStringLiteral("🔍 [Protexa] Checking Protexa for %1 months:"), months);
    Log::write(QStringLiteral("  - include_protexa (user toggle): %1"),
               flagText(request.include_protexa_override));
    Log::write(QStringLiteral("  - shouldIncludeProtexa: %1"), flagText(request.include_protexa_override));
    Log::write(QStringLiteral("  - protexa_product exists: %1"),
               flagText(request.protexa_product.has_value()));
    Log::write(QStringLiteral("  - protexa_rebate: %1"), flagText(request.protexa_rebate));
    if (request.protexa_product) {
        Log::write(QStringLiteral("  - protexa_product yearly price: %1 kr"),
                   request.protexa_product->before_tax_price.toString());
        Log::write(QStringLiteral("  - financing years: %1"), years);
    }
}

} // namespace

FinancingCalculationResult
FinancingCalculator::calculate(const FinancingCalculationRequest& request,
                               const QList<FinancingPriceFactor>& priceFactors,
                               const QList<FinancingResidualValue>& residualValues) {
    FinancingCalculationResult result;
    // Filled before the loop, so price and offer are present even when no term yields an option.
    result.product_price = request.product_price;
    result.offer_used = request.offer;
    const Decimal& price = request.product_price;

    for (const std::int64_t months : request.periods) {
        // A term of no months has no instalments (and the rental formula would divide by zero).
        if (months <= 0) {
            continue;
        }
        const FinancingPriceFactor* row = chooseRow(request, priceFactors, months);
        if (!row) {
            continue;
        }
        // An absent variant, or text other than "rental", takes the plain formula.
        const bool rental =
            row->financing_variant && row->financing_variant->toLower() == QLatin1String("rental");
        const Decimal& factor = row->price_factor_flexible;
        const Decimal n = Decimal::fromInteger(months);
        const std::int64_t years = planYears(months);
        // All shares are summed as numerators over this denominator (see the class comment).
        const Decimal twelveN = Decimal::fromInteger(12) * n;

        FinancingOption option;
        option.period_months = months;
        option.price_factor_used = factor;

        // Stays zero unless a row matches, and then both formulas reduce to price × factor. With
        // price 10000, residual 2000, factor 0.03 and 36 months, the plain formula gives 8000 ×
        // 0.03 = 240, and the rental one 360 − 4000/36 = 248.89, held as 155520 − 48000 = 107520
        // over 432.
        Decimal residual;
        if (request.forward_trade_in) {
            if (const FinancingResidualValue* match = findResidual(request, residualValues, months)) {
                // Recorded even at 0 percent, when residual_value stays empty further down. A
                // price of 10000 at 20 percent gives 10000 × 20 × 0.01 = 2000.
                option.residual_percentage = match->residual_value_percent;
                residual = price * match->residual_value_percent * hundredth;
                result.has_residual_values = true;
            }
        }

        // Rental: (P + R) × (f − 1/n) + (P − R)/n, which is (P + R) × f − 2R/n exactly.
        Decimal numerator = rental
                                ? twelveN * (price + residual) * factor - Decimal::fromInteger(24) * residual
                                : twelveN * (price - residual) * factor;

        logPlanChecks(request, months, years);

        const ProtexaProductInfo* plan = request.protexa_product ? &*request.protexa_product : nullptr;
        if (plan && request.include_protexa_override && plan->before_tax_price > Decimal()) {
            // Plan years are charged whole: 600 a year over 13 months costs 2 × 600 = 1200, or 600
            // with the rebate, and a factor of 0.08 then gives 48.00 a month.
            Decimal planCost = plan->before_tax_price * Decimal::fromInteger(years);
            if (request.protexa_rebate) {
                planCost = planCost * half;
            }
            // The rental plan share T × (f − 1/n) + T/n is T × f exactly, as the plain one.
            const Decimal planShare = planCost * factor;
            option.includes_protexa = true;
            option.protexa_monthly_payment = planShare.rounded(2);
            // Built from the rounded monthly amount, so the two stored figures agree exactly.
            option.protexa_total_payment = *option.protexa_monthly_payment * n;
            option.protexa_rebate_applied = request.protexa_rebate;
            result.protexa_product_included = true;
            Log::write(QStringLiteral("✅ [Protexa] Including Protexa: monthly=%1 kr, total=%2 kr, rebate=%3"),
                       option.protexa_monthly_payment->toString(), option.protexa_total_payment->toString(),
                       flagText(request.protexa_rebate));
            // Adds the unrounded share, scaled to the common denominator; the rounded monthly
            // amount would bring a second rounding into the instalment.
            numerator += twelveN * planShare;
        } else {
            Log::line(QStringLiteral("❌ [Protexa] NOT including Protexa (one or more conditions failed)"));
        }

        if (row->include_insurance && row->insurance_yearly_rate > Decimal()) {
            Decimal insured = price;
            // The plan's cost is insured whenever the row says so, even when the user left the plan out.
            if (plan && row->include_protexa) {
                Decimal planCost = plan->before_tax_price * Decimal::fromInteger(years);
                if (request.protexa_rebate) {
                    planCost = planCost * half;
                }
                insured += planCost;
            }
            const Decimal yearly = insured * row->insurance_yearly_rate;
            option.includes_insurance = true;
            // A price of 10000 at a rate of 0.05 costs 500 a year, which is 41.67 a month and
            // 1500.12 over 36 months.
            option.insurance_monthly_cost = yearly.dividedBy(Decimal::fromInteger(12), 2).value_or(Decimal());
            option.insurance_total_cost = *option.insurance_monthly_cost * n;
            result.insurance_included = true;
            // A twelfth of the yearly cost, over the denominator 12 × n, has the numerator yearly
            // × n: 500 × 36 / 432 is the unrounded 41.666….
            numerator += yearly * n;
        }

        // The denominator is at least 12, because terms of zero or fewer months were skipped at
        // the top of the loop.
        option.monthly_payment = numerator.dividedBy(twelveN, 0).value_or(Decimal());
        option.total_payment = option.monthly_payment * n;
        if (residual > Decimal()) {
            option.residual_value = residual;
        }
        result.options.append(option);
    }
    return result;
}

} // namespace tivora
