/*
 * Builds a line's identity from a prefix for its type and its counter. Only a product line reads
 * `products`, and at() throws when productIndex is out of range, as the default -1 is.
 */
#include "search/ListItem.h"

namespace tivora {

QString ListItem::id(const std::vector<Product>& products) const {
    switch (type) {
    case ItemType::subcategoryHeader:
        return QStringLiteral("subcat_") + QString::number(number);
    case ItemType::specificationHeader:
        return QStringLiteral("spec_") + QString::number(number);
    case ItemType::product:
        return QStringLiteral("prod_") + products.at(size_t(productIndex)).mpn + QLatin1Char('_') +
               QString::number(number);
    case ItemType::divider:
        break;
    }
    return QStringLiteral("divider_") + QString::number(number);
}

} // namespace tivora
