#pragma once

#include "models/Product.h"

#include <QString>
#include <vector>

namespace tivora {

// One line of the result list: a subcategory header, a specification header or a product. A product
// line refers to its product by position in the search result that the list was built from (the list
// is rebuilt whenever that result changes), so building 100 000 lines touches no product at all.
struct ListItem {
    enum class ItemType { subcategoryHeader, specificationHeader, product, divider };

    ItemType type = ItemType::divider;
    // Header text; empty for product lines.
    QString title;
    // The line counter the identity is made from (1-based, one counter over the whole list).
    int number = 0;
    // Position of the product in the search result; -1 for headers.
    int productIndex = -1;

    // Unique within one list: "subcat_N", "spec_N" or "prod_<mpn>_N", the MPN taken from `products`,
    // the result the list was built from.
    QString id(const std::vector<Product>& products) const;

    bool isProduct() const { return type == ItemType::product; }
};

} // namespace tivora
