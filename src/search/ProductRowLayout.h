#pragma once

#include "search/ProductListColumns.h"

#include <optional>

namespace tivora {

// Where the cells of one product row are, on the list's columns. Both the row painter and the pointer
// handling use it, so what is drawn is what reacts. A row leaves out the cells its product lacks:
// without a purchase price the name cell takes the freed room, and the accessories and distributor
// columns stay empty unless the product has accessories or distributor stock.
class ProductRowLayout {
public:
    using Column = ProductListColumns::Column;
    using Span = ProductListColumns::Span;

    struct RowFacts {
        bool hasPriceIn = false;
        bool hasAccessories = false;
        bool hasDistributorStock = false; // distributorStock > 0
    };

    ProductRowLayout(const ProductListColumns& columns, const RowFacts& facts);

    // Whether the row draws this cell (its column shown and, where it matters, the product has it).
    bool hasCell(Column cell) const;
    // The cell's extent; empty for a cell the row does not draw.
    Span span(Column cell) const;
    // The cell under `x` (list coordinates); nothing between cells or over a cell the row leaves out.
    std::optional<Column> cellAt(qreal x) const;

private:
    const ProductListColumns& m_columns;
    RowFacts m_facts;
};

} // namespace tivora
