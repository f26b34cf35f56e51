/*
 * Covers the filter chips as functions of plain state: which chips are visible, how each looks,
 * and what a tap does to the filter flags. A look combines text, accessible name, tint, icon and
 * an on mark, all derived from the state passed in. Taps return new flags, while the sort
 * direction lives beside the flags and advances through nextSortDirection().
 */
#include "search/FilterChips.h"

#include <gtest/gtest.h>

namespace tivora {
namespace {

using Chip = FilterChips::Chip;
using Flags = FilterChips::Flags;

TEST(FilterChipsTest, VisibleChipsFollowTheCostRightAndFinancing) {
    // The first argument adds the purchase price chip and the second the financing chip. Both go
    // directly after VAT, and the remaining chips keep their order.
    EXPECT_EQ(
        FilterChips::visibleChips(false, false),
        (QList<Chip>{Chip::vat, Chip::available, Chip::endOfLife, Chip::notEndOfLife, Chip::sortByPrice}));
    EXPECT_EQ(FilterChips::visibleChips(true, false),
              (QList<Chip>{Chip::vat, Chip::purchasePrice, Chip::available, Chip::endOfLife,
                           Chip::notEndOfLife, Chip::sortByPrice}));
    EXPECT_EQ(FilterChips::visibleChips(true, true),
              (QList<Chip>{Chip::vat, Chip::purchasePrice, Chip::financing, Chip::available, Chip::endOfLife,
                           Chip::notEndOfLife, Chip::sortByPrice}));
}

TEST(FilterChipsTest, SortButtonIsNamedForWhatItDoesAndItsDirection) {
    struct Case {
        SortDirection direction;
        const char* name;
    };
    for (const Case& c : {Case{SortDirection::none, "Sort by price"},
                          Case{SortDirection::ascending, "Sort by price, lowest first"},
                          Case{SortDirection::descending, "Sort by price, highest first"}}) {
        FilterChips::State state;
        // Only the direction differs between the cases, so the change in name comes from it alone.
        state.sortByPrice = c.direction;
        const FilterChips::Look look = FilterChips::look(Chip::sortByPrice, state);
        // With no text on the button, this name is the only wording that tells the directions
        // apart.
        EXPECT_EQ(look.accessibleName, QString::fromUtf8(c.name));
        EXPECT_TRUE(look.text.isEmpty()) << "the button itself shows only its symbol";
    }
    // The other chips are read by their text.
    EXPECT_EQ(FilterChips::look(Chip::endOfLife, {}).accessibleName, QStringLiteral("EOL"));
}

TEST(FilterChipsTest, TapsKeepEndOfLifeChipsExclusive) {
    struct Case {
        Chip chip;
        // The values stand for available, endOfLife and notEndOfLife, in that order.
        Flags before;
        Flags after;
    };
    // In the first case notEndOfLife is on and endOfLife is tapped: the tapped flag turns on and
    // the other turns off. At most one of the two is on after a tap, and available keeps its value
    // when either is tapped.
    const std::vector<Case> cases{
        {Chip::endOfLife, {false, false, true}, {false, true, false}},
        {Chip::notEndOfLife, {false, true, false}, {false, false, true}},
        // Turning one off leaves the other (both may be off).
        {Chip::endOfLife, {false, true, false}, {false, false, false}},
        {Chip::notEndOfLife, {true, false, true}, {true, false, false}},
        // Available combines freely.
        {Chip::available, {false, true, false}, {true, true, false}},
        {Chip::available, {true, false, true}, {false, false, true}},
        // Display chips change no filter.
        {Chip::vat, {true, true, false}, {true, true, false}},
        {Chip::sortByPrice, {false, false, true}, {false, false, true}},
    };
    for (const Case& c : cases) {
        // The chip's number is printed on failure because the cases carry no names.
        EXPECT_EQ(FilterChips::tap(c.chip, c.before), c.after) << int(c.chip);
    }
}

TEST(FilterChipsTest, LooksShowStateTintAndIcon) {
    FilterChips::State state;
    state.showPriceWithVAT = true;
    // Only VAT and endOfLife are switched on; the purchase price keeps its default and serves as
    // the chip that is off.
    state.flags.endOfLife = true;

    const FilterChips::Look vat = FilterChips::look(Chip::vat, state);
    EXPECT_EQ(vat.text, "VAT");
    EXPECT_TRUE(vat.on);
    EXPECT_EQ(vat.tint, FilterChips::Tint::green);
    EXPECT_EQ(vat.iconName, "checkmark.circle.fill");

    const FilterChips::Look price = FilterChips::look(Chip::purchasePrice, state);
    EXPECT_EQ(price.text, "Purchase Price");
    EXPECT_FALSE(price.on);
    // The tint belongs to the chip, not to its state: purple is reported although the chip is off.
    // The on mark and the icon show the state.
    EXPECT_EQ(price.tint, FilterChips::Tint::purple);
    EXPECT_EQ(price.iconName, "circle");

    EXPECT_EQ(FilterChips::look(Chip::endOfLife, state).tint, FilterChips::Tint::red);
    EXPECT_EQ(FilterChips::look(Chip::notEndOfLife, state).text, "Not EOL");
}

TEST(FilterChipsTest, SortButtonCyclesThroughItsIcons) {
    FilterChips::State state;
    std::vector<std::pair<QString, bool>> seen;
    // There are three directions, so a fourth reading is needed to see the cycle return to its
    // start. Each look is recorded before the direction advances, which makes the first one the
    // unsorted default.
    for (int click = 0; click < 4; ++click) {
        const FilterChips::Look look = FilterChips::look(Chip::sortByPrice, state);
        EXPECT_TRUE(look.text.isEmpty());
        seen.emplace_back(look.iconName, look.on);
        state.sortByPrice = nextSortDirection(state.sortByPrice);
    }
    // The button counts as on for both directions and off only when unsorted, so the arrow alone
    // separates ascending from descending.
    EXPECT_EQ(seen, (std::vector<std::pair<QString, bool>>{{"arrow.up.arrow.down", false},
                                                           {"arrow.up", true},
                                                           {"arrow.down", true},
                                                           {"arrow.up.arrow.down", false}}));
}

} // namespace
} // namespace tivora
