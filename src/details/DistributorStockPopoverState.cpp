/*
 * Fetches one product's distributor levels with a direct call and hands them out as a
 * supplier-sorted copy. The stored rows keep the order they came in, and the changed signal tells
 * a view to read again.
 */
#include "details/DistributorStockPopoverState.h"

#include "models/PlainTextOrder.h"

#include <vector>

namespace tivora {

DistributorStockPopoverState::DistributorStockPopoverState(Product product, QString tenant,
                                                           DistributorStock distributorStock, QObject* parent)
    : QObject(parent)
    , m_product(std::move(product))
    , m_tenant(std::move(tenant))
    , m_distributorStock(std::move(distributorStock)) {}

void DistributorStockPopoverState::loadDistributorStock() {
    m_isLoading = true;
    // Without a source the load still completes, with no rows, so content() moves from loading to
    // empty.
    m_rows = m_distributorStock ? m_distributorStock(m_product.mpn) : QList<DistributorStockLevel>();
    m_isLoading = false;
    Q_EMIT changed();
}

// The loading flag starts out true, so this gives loading, not empty, before the first load.
DistributorStockPopoverState::Content DistributorStockPopoverState::content() const {
    if (m_isLoading) {
        return Content::loading;
    }
    return m_rows.isEmpty() ? Content::empty : Content::rows;
}

QList<DistributorStockLevel> DistributorStockPopoverState::displayedRows() const {
    std::vector<DistributorStockLevel> rows(m_rows.begin(), m_rows.end());
    sortByPlainText(rows, [](const DistributorStockLevel& row) { return row.supplier; });
    return QList<DistributorStockLevel>(rows.begin(), rows.end());
}

} // namespace tivora
