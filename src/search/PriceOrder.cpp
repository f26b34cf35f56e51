/*
 * Turns prices into integer ranks and sorts lists of positions by those ranks. The net and VAT
 * rankings are separate, each built by the first sort that needs it and kept until reset.
 * Positions index the product vector given to reset, so prices changed in it without another reset
 * leave the ranks stale.
 */
#include "search/PriceOrder.h"

#include <algorithm>
#include <numeric>

namespace tivora {

namespace {

Decimal amountOf(const Product& product, bool withVAT) {
    return (withVAT ? product.priceVAT : product.price).value_or(Decimal());
}

} // namespace

void PriceOrder::reset(const std::vector<Product>* products) {
    m_products = products;
    m_ranks = {};
    m_ranked = {false, false};
}

bool PriceOrder::priceIsOrdered(const Product& left, const Product& right, bool withVAT, bool ascending) {
    const Decimal a = amountOf(left, withVAT);
    const Decimal b = amountOf(right, withVAT);
    return ascending ? a < b : b < a;
}

const std::vector<int>& PriceOrder::ranks(bool withVAT) {
    std::vector<int>& ranks = m_ranks[withVAT ? 1 : 0];
    if (m_ranked[withVAT ? 1 : 0]) {
        return ranks;
    }
    m_ranked[withVAT ? 1 : 0] = true;
    const qsizetype count = m_products ? m_products->size() : 0;
    std::vector<Decimal> amounts(count);
    for (qsizetype position = 0; position < count; ++position) {
        amounts[position] = amountOf((*m_products)[position], withVAT);
    }
    std::vector<int> byAmount(count);
    std::iota(byAmount.begin(), byAmount.end(), 0);
    // This sort may leave equal amounts in any order, which is harmless because they get the same
    // rank below.
    std::sort(byAmount.begin(), byAmount.end(), [&](int a, int b) { return amounts[a] < amounts[b]; });
    ranks.assign(count, 0);
    int rank = 0;
    for (qsizetype at = 0; at < count; ++at) {
        // The rank grows only where the amount does: amounts 5, 3, 5 get ranks 1, 0, 1.
        if (at > 0 && amounts[byAmount[at - 1]] < amounts[byAmount[at]]) {
            ++rank;
        }
        ranks[byAmount[at]] = rank;
    }
    return ranks;
}

std::vector<int> PriceOrder::sorted(const std::vector<int>& positions, bool withVAT,
                                    SortDirection direction) {
    std::vector<int> result = positions;
    if (direction == SortDirection::none) {
        return result;
    }
    const std::vector<int>& rank = ranks(withVAT);
    if (direction == SortDirection::ascending) {
        std::stable_sort(result.begin(), result.end(), [&](int a, int b) { return rank[a] < rank[b]; });
    } else {
        // Swapping the operands, rather than reversing an ascending result, keeps equal prices in
        // their incoming order.
        std::stable_sort(result.begin(), result.end(), [&](int a, int b) { return rank[b] < rank[a]; });
    }
    return result;
}

} // namespace tivora
