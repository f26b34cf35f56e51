/*
 * Follows a price cell's hover from waiting to open to closed. A hand-driven clock replaces real
 * time, so the 300 ms limit is tested to the millisecond without sleeping.
 */
#include "financing/ui/FinancingColumnView.h"

#include "financing/ui/FinancingBreakdownPopover.h"
#include "support/ManualScheduler.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivora;
using namespace std::chrono_literals;

TEST(FinancingColumnViewTest, BreakdownOpensAfterRestingAndClosesOnLeaving) {
    QWidget owner;
    // The anchor maps a point of this widget to the screen, so it is shown and exposed first.
    owner.resize(200, 100);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    FinancingOption option;
    option.period_months = 24;
    // Chosen to show rounding: 1299.999 becomes 1300 in the cell and 1.300 € in the breakdown.
    option.monthly_payment = *Decimal::parse(std::string_view("1299.999"));
    FinancingCalculationResult result;
    result.options.append(option);
    test::ManualScheduler clock;
    FinancingColumnView cell(option, result,
                             FinancingAmountText::CurrencyFormat::forCode(QStringLiteral("EUR")), 1.0,
                             std::nullopt, std::nullopt, std::nullopt, nullptr, &clock);
    cell.setPopoverAnchor(
        {&owner, [&] { return QRect(owner.mapToGlobal(QPoint(10, 10)), QSize(70, 20)); }, {}});
    EXPECT_EQ(cell.monthlyAmountText(), QStringLiteral("1300"));

    // Leaving before 0.3 s stops the timer: nothing opens.
    cell.handleHover(true);
    EXPECT_TRUE(cell.isTimerPending());
    clock.advanceBy(100ms);
    cell.handleHover(false);
    EXPECT_FALSE(cell.isTimerPending());
    // Brings the time since entering to 500 ms, well past the limit, so a timer that was still
    // running would have opened the breakdown.
    clock.advanceBy(400ms);
    EXPECT_FALSE(cell.showBreakdown());

    // Entering again starts a new wait; then the breakdown shows, in the cell's currency, and leaving
    // closes it at once.
    cell.handleHover(true);
    // One millisecond short of the limit; the next step completes it.
    clock.advanceBy(299ms);
    EXPECT_FALSE(cell.showBreakdown());
    clock.advanceBy(1ms);
    ASSERT_TRUE(cell.showBreakdown());
    QPointer<AnchoredPopover> popover = cell.popover();
    ASSERT_FALSE(popover.isNull());
    auto* breakdown = popover->findChild<FinancingBreakdownPopover*>();
    ASSERT_NE(breakdown, nullptr);
    EXPECT_EQ(breakdown->currencyText(option.monthly_payment), QStringLiteral("1.300 €"));
    EXPECT_EQ(popover->kind(), AnchoredPopover::Kind::hover);
    cell.handleHover(false);
    EXPECT_FALSE(cell.showBreakdown());
    // Deferred deletion normally waits for the event loop, so it is flushed here before the
    // pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popover.isNull());
}
