/*
 * Holds the rules for a row of toggle chips without any widgets: which chips appear, how each
 * looks for a given state, and what a tap does to the filter flags. The functions keep no state;
 * the caller passes the current values in and stores what tap() returns. Only the three
 * availability and end-of-life chips are changed by tap(), the same three that isFilter() accepts.
 * The other chips get their look from the state but pass through tap() without effect.
 */
#include "search/FilterChips.h"

namespace tivora {

// The list order is the display order. The two optional chips slot in after VAT, so with neither
// permission the row has five chips, and with both it has seven.
QList<FilterChips::Chip> FilterChips::visibleChips(bool canSeeCost, bool financingAvailable) {
    QList<Chip> chips{Chip::vat};
    if (canSeeCost) {
        chips << Chip::purchasePrice;
    }
    if (financingAvailable) {
        chips << Chip::financing;
    }
    chips << Chip::available << Chip::endOfLife << Chip::notEndOfLife << Chip::sortByPrice;
    return chips;
}

FilterChips::Look FilterChips::look(Chip chip, const State& state) {
    const QString check = QStringLiteral("checkmark.circle.fill");
    const QString circle = QStringLiteral("circle");
    auto toggle = [&](QString text, bool on, Tint tint) {
        // The copy must be made before the text is moved: braced initialisers run left to right,
        // so the text would already be moved from when the last field is filled.
        QString name = text;
        return Look{chip, std::move(text), on, tint, on ? check : circle, std::move(name)};
    };
    switch (chip) {
    case Chip::vat:
        return toggle(tr("VAT", "Value Added Tax toggle button"), state.showPriceWithVAT, Tint::green);
    case Chip::purchasePrice:
        return toggle(tr("Purchase Price", "Purchase price toggle button"), state.showPriceIn, Tint::purple);
    case Chip::financing:
        // Unlike the toggles, this chip keeps the same icon whether on or off; only the active
        // flag changes, set as soon as any term is selected.
        return Look{chip,
                    tr("Financing"),
                    state.anyFinancingTerm,
                    Tint::blue,
                    QStringLiteral("chart.line.uptrend.xyaxis"),
                    tr("Financing")};
    case Chip::available:
        return toggle(tr("Available", "Filter for available products"), state.flags.available, Tint::green);
    case Chip::endOfLife:
        return toggle(tr("EOL", "End of Life product filter"), state.flags.endOfLife, Tint::red);
    case Chip::notEndOfLife:
        return toggle(tr("Not EOL", "Filter for products not at end of life"), state.flags.notEndOfLife,
                      Tint::blue);
    case Chip::sortByPrice:
        // Has no visible text, so the icon shows the direction and the accessible name puts it
        // into words. It counts as active for either direction.
        return Look{chip,
                    QString(),
                    state.sortByPrice != SortDirection::none,
                    Tint::blue,
                    sortIconName(state.sortByPrice),
                    sortAccessibleName(state.sortByPrice)};
    }
    // Reached only for a value outside the enumeration; the switch has no default, which lets the
    // compiler warn when a new chip is not handled.
    return Look{chip, QString(), false, Tint::blue, QString(), QString()};
}

// Works on its own copy of the flags. The two end-of-life filters exclude each other: with
// notEndOfLife on, tapping endOfLife turns it on and notEndOfLife off. Turning one off leaves the
// other alone, so both may be off, which filters by neither.
FilterChips::Flags FilterChips::tap(Chip chip, Flags flags) {
    switch (chip) {
    case Chip::available:
        flags.available = !flags.available;
        break;
    case Chip::endOfLife:
        flags.endOfLife = !flags.endOfLife;
        if (flags.endOfLife) {
            flags.notEndOfLife = false;
        }
        break;
    case Chip::notEndOfLife:
        flags.notEndOfLife = !flags.notEndOfLife;
        if (flags.notEndOfLife) {
            flags.endOfLife = false;
        }
        break;
    default:
        break;
    }
    return flags;
}

// Must stay in step with the cases in tap(): a new filter chip needs an entry in both.
bool FilterChips::isFilter(Chip chip) {
    return chip == Chip::available || chip == Chip::endOfLife || chip == Chip::notEndOfLife;
}

QString FilterChips::sortAccessibleName(SortDirection direction) {
    switch (direction) {
    case SortDirection::ascending:
        return tr("Sort by price, lowest first", "Accessible name of the sort button while sorted up");
    case SortDirection::descending:
        return tr("Sort by price, highest first", "Accessible name of the sort button while sorted down");
    case SortDirection::none:
        break;
    }
    // Also the fallback for the unsorted state, as in sortIconName(), so both return something
    // usable for any direction.
    return tr("Sort by price", "Accessible name of the sort button while unsorted");
}

QString FilterChips::sortIconName(SortDirection direction) {
    switch (direction) {
    case SortDirection::ascending:
        return QStringLiteral("arrow.up");
    case SortDirection::descending:
        return QStringLiteral("arrow.down");
    case SortDirection::none:
        break;
    }
    return QStringLiteral("arrow.up.arrow.down");
}

} // namespace tivora
