#include "details/ui/StockHoverView.h"

#include "details/ui/DistributorHoverView.h"
#include "support/ManualScheduler.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

// The stock cell and the distributor cell through what they share: hover in, hover out, and whether
// their popover is shown.
struct HoverCell {
    const char* name;
    std::function<std::unique_ptr<QObject>(Scheduler&)> make;
    std::function<void(QObject*, bool)> hover;
    std::function<bool(QObject*)> shown;
};

std::vector<HoverCell> cells() {
    Product product;
    product.mpn = QStringLiteral("MX-1");
    return {
        {"stock",
         [product](Scheduler& clock) {
             return std::make_unique<StockHoverView>(product, QStringLiteral("4"), 4, 1.0,
                                                     QStringLiteral("se"), false, nullptr, &clock);
         },
         [](QObject* cell, bool in) { static_cast<StockHoverView*>(cell)->handleHover(in); },
         [](QObject* cell) {
             return static_cast<StockHoverView*>(cell)->showPopover();
         }},
        {"distributor",
         [product](Scheduler& clock) {
             return std::make_unique<DistributorHoverView>(product, 1.0, QStringLiteral("se"), nullptr,
                                                           &clock);
         },
         [](QObject* cell, bool in) { static_cast<DistributorHoverView*>(cell)->handleHover(in); },
         [](QObject* cell) {
             return static_cast<DistributorHoverView*>(cell)->showPopover();
         }},
    };
}

} // namespace

TEST(StockHoverViewTest, StockAndDistributorCellsOpenAfterRestingAndCloseOnLeaving) {
    for (const HoverCell& c : cells()) {
        test::ManualScheduler clock;
        std::unique_ptr<QObject> cell = c.make(clock);

        // Crossing the cell in less than 0.3 s opens nothing.
        c.hover(cell.get(), true);
        clock.advanceBy(100ms);
        c.hover(cell.get(), false);
        clock.advanceBy(400ms);
        EXPECT_FALSE(c.shown(cell.get())) << c.name;

        // Resting opens it; leaving closes it at once.
        c.hover(cell.get(), true);
        clock.advanceBy(299ms);
        EXPECT_FALSE(c.shown(cell.get())) << c.name;
        clock.advanceBy(1ms);
        EXPECT_TRUE(c.shown(cell.get())) << c.name;
        c.hover(cell.get(), false);
        EXPECT_FALSE(c.shown(cell.get())) << c.name;

        // Enter, leave and enter again within 0.3 s: the first entry's check opens it early.
        clock.advanceBy(1000ms);
        c.hover(cell.get(), true);
        clock.advanceBy(150ms);
        c.hover(cell.get(), false);
        c.hover(cell.get(), true);
        clock.advanceBy(250ms); // less than 0.3 s after the second entry
        EXPECT_TRUE(c.shown(cell.get())) << c.name;
        c.hover(cell.get(), false);
        EXPECT_FALSE(c.shown(cell.get())) << c.name;
    }
}
