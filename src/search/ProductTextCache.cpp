/*
 * Keeps one optional slot per product for tags, stock and price, sized by `reset` and filled by
 * the update methods for the positions asked for. The getters only read, so a row needs its update
 * call first or it shows empty text. Prices carry the VAT choice and tenant they were made with,
 * and a mismatch empties all their slots before new ones are made.
 */
#include "search/ProductTextCache.h"

#include "search/ProductTags.h"

#include <algorithm>

namespace tivora {

namespace {

// The getters return references, so the empty results need objects that outlive the call.
const QStringList noTags;
const QString noText;

} // namespace

void ProductTextCache::reset(const std::vector<Product>* products, const QDateTime& now) {
    m_products = products;
    m_now = now;
    const size_t count = products ? size_t(products->size()) : 0;
    m_tags.assign(count, std::nullopt);
    m_stock.assign(count, std::nullopt);
    m_price.assign(count, std::nullopt);
    m_priceVAT.reset();
    m_priceTenant.clear();
    m_availableRange.reset();
    // `minmax_element` on an empty range returns the end iterator, which must not be dereferenced.
    if (products && !products->empty()) {
        const auto [low, high] =
            std::minmax_element(products->begin(), products->end(),
                                [](const Product& a, const Product& b) { return a.available < b.available; });
        m_availableRange = std::make_pair(low->available, high->available);
    }
}

QStringList ProductTextCache::widestStockTexts() const {
    if (!m_availableRange) {
        return {};
    }
    // The smallest count matters because of its minus sign: for -12 to 7 the texts are "-12" and
    // "7", and the first is the wider.
    return {QString::number(m_availableRange->first), QString::number(m_availableRange->second)};
}

// Positions are used as indexes unchecked here and in the other updates, so they must come from
// the current result; the getters do check.
void ProductTextCache::updateTags(const std::vector<int>& positions) {
    for (int position : positions) {
        if (!m_tags[position]) {
            m_tags[position] = ProductTags::tagsFor((*m_products)[position], m_now);
        }
    }
}

void ProductTextCache::updateStock(const std::vector<int>& positions) {
    for (int position : positions) {
        if (!m_stock[position]) {
            m_stock[position] = stockTextOf((*m_products)[position]);
        }
    }
}

void ProductTextCache::invalidatePrices() {
    m_price.assign(m_price.size(), std::nullopt);
    m_priceVAT.reset();
}

bool ProductTextCache::pricesMadeWith(bool withVAT, const QString& tenant) const {
    // An empty `m_priceVAT` equals neither true nor false, so after a reset or an invalidation
    // this is false for both.
    return m_priceVAT == withVAT && m_priceTenant == tenant;
}

void ProductTextCache::updatePrices(const std::vector<int>& positions, bool withVAT, const QString& tenant) {
    // The formatter is kept across results (a reset forgets which tenant the texts were made for, not
    // which tenant the formatter was made for), so it is checked against its own tenant.
    if (!m_formatter || m_formatterTenant != tenant) {
        m_formatter.emplace(tenant);
        m_formatterTenant = tenant;
    }
    if (!pricesMadeWith(withVAT, tenant)) {
        // Has to come before the two assignments, since it empties `m_priceVAT`; run after them,
        // it would make the next update discard these texts again.
        invalidatePrices();
        m_priceVAT = withVAT;
        m_priceTenant = tenant;
    }
    for (int position : positions) {
        if (!m_price[position]) {
            const Product& product = (*m_products)[position];
            m_price[position] = m_formatter->formatPrice(withVAT ? product.priceVAT : product.price);
        }
    }
}

// The reference points into the cache and holds only until the next `reset`; one from `priceText`
// also ends when prices are invalidated.
const QStringList& ProductTextCache::tags(int position) const {
    return position >= 0 && size_t(position) < m_tags.size() && m_tags[position] ? *m_tags[position] : noTags;
}

const QString& ProductTextCache::stockText(int position) const {
    return position >= 0 && size_t(position) < m_stock.size() && m_stock[position] ? *m_stock[position]
                                                                                   : noText;
}

const QString& ProductTextCache::priceText(int position) const {
    return position >= 0 && size_t(position) < m_price.size() && m_price[position] ? *m_price[position]
                                                                                   : noText;
}

} // namespace tivora
