#pragma once

#include "search/SortDirection.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace tivora {

// The filter bar's toggle chips: which are shown, how each looks for a state, and what a tap on a
// filter chip does to the three filter flags. No widgets.
class FilterChips {
    Q_DECLARE_TR_FUNCTIONS(FilterOptionsView)

public:
    enum class Chip { vat, purchasePrice, financing, available, endOfLife, notEndOfLife, sortByPrice };
    // The colour a chip takes while on.
    enum class Tint { green, purple, blue, red };

    // The filter flags the chips show and change.
    struct Flags {
        bool available = false;
        bool endOfLife = false;
        bool notEndOfLife = false;
        bool operator==(const Flags&) const = default;
    };

    // What the chips show.
    struct State {
        bool showPriceWithVAT = false;
        bool showPriceIn = false;
        bool anyFinancingTerm = false;
        Flags flags;
        SortDirection sortByPrice = SortDirection::none;
    };

    struct Look {
        Chip chip;
        QString text; // empty for the sort button, which shows only its icon
        bool on = false;
        Tint tint = Tint::blue;
        QString iconName; // symbol name
        // What screen readers call the chip: its text, or for the sort button what it does and its
        // current direction.
        QString accessibleName;
    };

    // The chips in their order. Purchase prices are a right of the session, so their chip is there only
    // for a user who may see them; the financing chip only while financing is available.
    static QList<Chip> visibleChips(bool canSeeCost, bool financingAvailable);

    static Look look(Chip chip, const State& state);

    // The flags after a tap on the available, end-of-life or not-end-of-life chip. End-of-life and
    // not-end-of-life exclude each other: turning one on turns the other off; turning one off leaves
    // the other. Other chips leave the flags as they are.
    static Flags tap(Chip chip, Flags flags);

    // True for the chips whose tap changes the filter flags (and so refilters).
    static bool isFilter(Chip chip);

    // The sort button's accessible name for a direction.
    static QString sortAccessibleName(SortDirection direction);
    // "arrow.up.arrow.down", "arrow.up" or "arrow.down".
    static QString sortIconName(SortDirection direction);
};

} // namespace tivora
