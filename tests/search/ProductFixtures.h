#pragma once

#include "catalog/StorageCapacity.h"
#include "models/Product.h"

#include <QString>
#include <optional>

namespace tivora::test {

// A product as the catalogue builder would make it, with the fields the search screen reads.
struct ProductSpec {
    QString name;
    QString mpn;
    std::optional<QString> subcategory;
    std::optional<const char*> price; // decimal text; none for no price
    std::int64_t available = 0;
    std::optional<QString> classification = QString();
    std::optional<QString> category = QStringLiteral("Phones");
};

inline Product makeProduct(const ProductSpec& spec) {
    Product product;
    product.name = spec.name;
    product.mpn = spec.mpn;
    product.category = spec.category;
    product.subcategory = spec.subcategory;
    if (spec.price) {
        product.price = Decimal::parse(std::string_view(*spec.price));
        product.priceVAT = (*product.price * *Decimal::parse(std::string_view("1.25"))).rounded(2);
    }
    product.specifications = extractStorageCapacity(spec.name);
    product.stock = spec.available;
    product.order = 0;
    product.available = spec.available;
    product.classification = spec.classification;
    return product;
}

} // namespace tivora::test
