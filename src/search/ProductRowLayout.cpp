/*
 * Lays one product's facts over the shared column geometry to decide which cells its row has and
 * how far each reaches. `cellAt` asks `span`, and `span` asks `hasCell`, so a rule changed in
 * `hasCell` reaches both drawing extents and hit testing. The columns are held by reference and
 * must outlive the layout.
 */
#include "search/ProductRowLayout.h"

namespace tivora {

ProductRowLayout::ProductRowLayout(const ProductListColumns& columns, const RowFacts& facts)
    : m_columns(columns)
    , m_facts(facts) {}

bool ProductRowLayout::hasCell(Column cell) const {
    if (!m_columns.isShown(cell)) {
        return false;
    }
    switch (cell) {
    case Column::purchasePrice:
        return m_facts.hasPriceIn;
    case Column::accessories:
        return m_facts.hasAccessories;
    case Column::distributor:
        return m_facts.hasDistributorStock;
    default:
        return true;
    }
}

ProductRowLayout::Span ProductRowLayout::span(Column cell) const {
    if (!hasCell(cell)) {
        return {m_columns.span(cell).left, 0};
    }
    Span result = m_columns.span(cell);
    if (cell == Column::name && m_columns.isShown(Column::purchasePrice) && !m_facts.hasPriceIn) {
        // Name at left 40 and purchase price ending at 300 give a width of 260, including any gap
        // between the two.
        result.width = m_columns.span(Column::purchasePrice).right() - result.left;
    }
    return result;
}

std::optional<ProductRowLayout::Column> ProductRowLayout::cellAt(qreal x) const {
    for (int i = 0; i < ProductListColumns::columnCount; ++i) {
        const auto cell = static_cast<Column>(i);
        if (span(cell).contains(x)) {
            return cell;
        }
    }
    return std::nullopt;
}

} // namespace tivora
