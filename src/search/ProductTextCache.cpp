#include "search/ProductTextCache.h"

#include "search/ProductTags.h"

namespace tivora {

namespace {

const QStringList kNoTags;
const QString kNoText;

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
}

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
    return m_priceVAT == withVAT && m_priceTenant == tenant;
}

void ProductTextCache::updatePrices(const std::vector<int>& positions, bool withVAT, const QString& tenant) {
    if (!m_formatter || m_priceTenant != tenant) {
        m_formatter.emplace(tenant);
    }
    if (!pricesMadeWith(withVAT, tenant)) {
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

const QStringList& ProductTextCache::tags(int position) const {
    return position >= 0 && size_t(position) < m_tags.size() && m_tags[position] ? *m_tags[position]
                                                                                 : kNoTags;
}

const QString& ProductTextCache::stockText(int position) const {
    return position >= 0 && size_t(position) < m_stock.size() && m_stock[position] ? *m_stock[position]
                                                                                   : kNoText;
}

const QString& ProductTextCache::priceText(int position) const {
    return position >= 0 && size_t(position) < m_price.size() && m_price[position] ? *m_price[position]
                                                                                   : kNoText;
}

} // namespace tivora
