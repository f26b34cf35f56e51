#pragma once

#include "models/Product.h"
#include "search/SortDirection.h"

#include <QList>
#include <array>
#include <vector>

namespace tivora {

// The price sort of a search result. Each product's price (net or with VAT, a missing price counting
// as 0) is ranked once per result, so that sorting a filtered list again on each keystroke compares
// integers, not decimals.
class PriceOrder {
public:
    // Forgets everything; `products` must outlive the next use.
    void reset(const std::vector<Product>* products);

    // Whether `left` goes before `right`: exact decimal comparison, equal amounts in neither direction.
    static bool priceIsOrdered(const Product& left, const Product& right, bool withVAT, bool ascending);

    // `positions` sorted by price, stably (equal prices keep their order).
    std::vector<int> sorted(const std::vector<int>& positions, bool withVAT, SortDirection direction);

private:
    const std::vector<int>& ranks(bool withVAT);

    const std::vector<Product>* m_products = nullptr;
    std::array<std::vector<int>, 2> m_ranks;
    std::array<bool, 2> m_ranked = {false, false};
};

} // namespace tivora
