#pragma once

#include "models/Product.h"
#include "search/ListItem.h"
#include "search/PriceOrder.h"
#include "search/ProductGrouping.h"
#include "search/ProductMatchFields.h"
#include "search/ProductTextCache.h"
#include "search/SortDirection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <vector>

namespace tivora {

// From the products of one catalogue search to the lines of the result list: the client-side filters,
// the price sort or the grouping, the row texts and the flat list. It owns the result and everything
// derived from it; what the user chose comes in with each run. Plain C++, no widgets, so that it can be
// measured on its own.
class SearchPipeline {
public:
    enum class Filter { available, endOfLife, notEndOfLife, popular, shelfWarmer, recentlySold, distributor };
    static constexpr int filterCount = 7;

    // What one run depends on besides the result.
    struct Choices {
        std::array<bool, filterCount> filters{};
        QString searchText; // as typed: quotes and asterisks ask for the phrase and wildcard test
        QString excludeText;
        SortDirection sortByPrice = SortDirection::none;
        bool showPriceWithVAT = true;
        QString tenant;
    };

    SearchPipeline();
    SearchPipeline(const SearchPipeline&) = delete;
    SearchPipeline& operator=(const SearchPipeline&) = delete;

    // A new result: everything derived from the previous one goes.
    void setProducts(std::vector<Product> products);
    // No result at all (a failed or empty search): lists and texts are emptied.
    void clear();

    // Filters, sorts or groups, makes the row texts and rebuilds the flat list.
    void run(const Choices& choices);
    // Only the price texts, in the current order (the VAT display or the tenant changed).
    void updatePrices(const Choices& choices);
    void rebuildFlattenedList(SortDirection sortByPrice);

    const std::vector<Product>& products() const { return m_products; }
    const std::vector<int>& filteredPositions() const { return m_filteredPositions; }
    const ProductGrouping::Groups& groupedProducts() const { return m_groupedProducts; }
    const std::vector<ListItem>& flattenedListItems() const { return m_flattenedListItems; }
    const ProductTextCache& texts() const { return m_texts; }

    // Whether a product passes the seven filter switches.
    static bool matchesFilters(const Product& product, const std::array<bool, filterCount>& filters,
                               const QDateTime& now);

private:
    static constexpr size_t freeInBackgroundFrom = 2000;

    std::vector<int> filterProducts(const Choices& choices);
    void resetDerived();

    std::vector<Product> m_products;
    std::vector<int> m_filteredPositions;
    ProductGrouping::Groups m_groupedProducts;
    std::vector<ListItem> m_flattenedListItems;
    // Derived once per result.
    ProductMatchFields m_matchFields;
    ProductGrouping m_grouping;
    PriceOrder m_priceOrder;
    ProductTextCache m_texts;
};

} // namespace tivora
