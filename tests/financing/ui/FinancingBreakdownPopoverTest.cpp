#include "financing/ui/FinancingBreakdownPopover.h"

#include "ui/AnchoredPopover.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

Decimal dec(const char* text) {
    return Decimal::parse(std::string_view(text)).value();
}

// The row (a widget of its own) that holds the label with `text`.
const QWidget* rowOf(const QWidget& popover, const QString& text) {
    for (const QLabel* label : popover.findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label->parentWidget();
        }
    }
    return nullptr;
}

} // namespace

// The breakdown opens in its own rounded frame (radius 8; the window is cut to it), and its badges
// stand 4 points apart, closer than the popover's 12-point rows.
TEST(FinancingBreakdownPopoverTest, RoundedFrameAndATightBadgeStack) {
    FinancingOption option;
    option.period_months = 36;
    option.monthly_payment = dec("346");
    option.total_payment = dec("12456");
    FinancingCalculationResult result;
    result.protexa_product_included = true;
    result.insurance_included = true;
    result.options.append(option);
    AnchoredPopover popover(AnchoredPopover::Kind::hover,
                            new FinancingBreakdownPopover(
                                FinancingBreakdown(option, result, std::nullopt, std::nullopt, std::nullopt),
                                FinancingAmountText::CurrencyFormat::forCode(QStringLiteral("SEK"))),
                            nullptr);
    popover.popUp(QRect(100, 100, 60, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));

    EXPECT_EQ(popover.cornerRadius(), 8);
    EXPECT_FALSE(popover.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(popover.mask().contains(QPoint(popover.width() - 1, popover.height() - 1)));
    EXPECT_TRUE(popover.mask().contains(QPoint(8, 0)));
    EXPECT_TRUE(popover.mask().contains(popover.rect().center()));

    const QWidget* plan = rowOf(popover, QStringLiteral("Includes Protexa"));
    const QWidget* insurance = rowOf(popover, QStringLiteral("Includes Insurance"));
    ASSERT_TRUE(plan && insurance);
    EXPECT_EQ(insurance->mapTo(&popover, QPoint(0, 0)).y() -
                  plan->mapTo(&popover, QPoint(0, plan->height())).y(),
              4);
}
