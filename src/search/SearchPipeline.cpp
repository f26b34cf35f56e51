/*
 * Turns a search result into the lines of the list. `setProducts` takes the products and resets
 * the helpers derived from them; `run` then filters, sorts or groups, makes the row texts and
 * builds the flat list, in that order. Between the steps products travel as positions in
 * `m_products`, not as copies, so a position means something only for the result it was made from.
 * `updatePrices` can be called alone after a run, as it changes neither the filter nor the order.
 */
#include "search/SearchPipeline.h"

#include "platform/Log.h"
#include "platform/WorkerPool.h"
#include "search/ProductTags.h"
#include "search/SearchQuery.h"

#include <QCoreApplication>
#include <memory>

namespace tivora {

SearchPipeline::SearchPipeline() {
    resetDerived();
}

// Points every helper at `m_products`; later calls pass them positions only. It has to follow each
// replacement of the products, or the helpers would answer from data derived from the previous
// result.
void SearchPipeline::resetDerived() {
    m_matchFields.reset(&m_products);
    m_grouping.reset(&m_products,
                     QCoreApplication::translate("TivoraView", "Other", "Default subcategory name"));
    m_priceOrder.reset(&m_products);
    m_texts.reset(&m_products, QDateTime::currentDateTime());
}

// Filtered positions, groups and the flat list are not touched here and still refer to the old
// result, so `run` or `clear` has to follow before they are read.
void SearchPipeline::setProducts(std::vector<Product> products) {
    // Freeing 100 000 products takes longer than filtering them; the old result goes on a pool thread
    // (its texts are shared with atomic counts, so that is safe) and the screen gets the new one now.
    // When no thread can take it, the refused task frees it here.
    if (m_products.size() > freeInBackgroundFrom) {
        // At 2001 products the vector moves into the task; at 2000 or fewer the assignment below
        // frees the old ones on this thread.
        auto old = std::make_shared<std::vector<Product>>(std::move(m_products));
        (void)WorkerPool::shared().start([old = std::move(old)] { old->clear(); });
    }
    m_products = std::move(products);
    resetDerived();
    // The exclude field is usually the next thing the user touches; have its texts ready by then.
    m_matchFields.prepareInBackground();
}

void SearchPipeline::clear() {
    setProducts({});
    m_filteredPositions.clear();
    m_groupedProducts.clear();
    m_flattenedListItems.clear();
}

// Every switch that is on must be satisfied, and one that is off tests nothing. With both
// `endOfLife` and `notEndOfLife` on, no product passes.
bool SearchPipeline::matchesFilters(const Product& product, const std::array<bool, filterCount>& filters,
                                    const QDateTime& now) {
    auto on = [&](Filter filter) {
        return filters[size_t(filter)];
    };
    if (on(Filter::available) && product.available < 1) {
        return false;
    }
    if (on(Filter::endOfLife) && !ProductTags::isEndOfLife(product)) {
        return false;
    }
    if (on(Filter::notEndOfLife) && ProductTags::isEndOfLife(product)) {
        return false;
    }
    if (on(Filter::popular) && !ProductTags::isPopular(product)) {
        return false;
    }
    if (on(Filter::shelfWarmer) && !ProductTags::isShelfWarmer(product, now)) {
        return false;
    }
    if (on(Filter::recentlySold) && !ProductTags::isRecentlySold(product, now)) {
        return false;
    }
    if (on(Filter::distributor) && product.distributorStock < 1) {
        return false;
    }
    return true;
}

// Returns the passing positions in ascending order, which is the order of the search result. One
// `now` serves the whole run, so all products are judged against the same moment.
std::vector<int> SearchPipeline::filterProducts(const Choices& choices) {
    // Prepared once per run: exclude words lower-cased, phrases extracted, patterns compiled.
    const SearchQuery query(choices.searchText, choices.excludeText);
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<int> positions;
    positions.reserve(m_products.size());
    for (int position = 0; position < int(m_products.size()); ++position) {
        if (!matchesFilters(m_products[position], choices.filters, now)) {
            continue;
        }
        // The switches have been tested by now, so match fields are consulted only for products
        // that passed them, and not at all when there is neither an exclude word nor a phrase or
        // wildcard test.
        if (!query.isEmpty() &&
            (!query.passesExclude(m_matchFields, position) || !query.passesQuery(m_matchFields, position))) {
            continue;
        }
        positions.push_back(position);
    }
    return positions;
}

void SearchPipeline::run(const Choices& choices) {
    Log::write("Updating filtered products from %1 total products", m_products.size());
    m_filteredPositions = filterProducts(choices);
    if (choices.sortByPrice != SortDirection::none) {
        m_filteredPositions =
            m_priceOrder.sorted(m_filteredPositions, choices.showPriceWithVAT, choices.sortByPrice);
        Log::write("Sorted products by price (%1)", sortDirectionName(choices.sortByPrice));
        // A price-sorted list has no headers; emptying the groups keeps those of an earlier run
        // from being read as current.
        m_groupedProducts.clear();
    } else {
        m_groupedProducts = m_grouping.group(m_filteredPositions);
    }
    m_texts.updateTags(m_filteredPositions);
    updatePrices(choices);
    m_texts.updateStock(m_filteredPositions);
    // Comes last because it reads the positions or groups settled above.
    rebuildFlattenedList(choices.sortByPrice);
}

void SearchPipeline::updatePrices(const Choices& choices) {
    m_texts.updatePrices(m_filteredPositions, choices.showPriceWithVAT, choices.tenant);
}

// The direction picks the source, so it must be the one used in the last `run`: after a sorted run
// the groups are empty, and passing `none` would give an empty list.
void SearchPipeline::rebuildFlattenedList(SortDirection sortByPrice) {
    Log::write("Rebuilding flattened list with %1 products", qsizetype(m_filteredPositions.size()));
    if (sortByPrice != SortDirection::none) {
        ProductGrouping::flattenSorted(m_filteredPositions, m_flattenedListItems);
    } else {
        ProductGrouping::flatten(m_groupedProducts, m_flattenedListItems);
    }
    Log::write("Built %1 list items", qsizetype(m_flattenedListItems.size()));
}

} // namespace tivora
