#pragma once

#include "models/Product.h"
#include "services/DistributorStockService.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace tivora {

// The logic of the distributor stock popover: the distributors' levels of one product, sorted by
// supplier, and the product's own distributor total. It loads when it appears and, unlike a popover
// that waits for rows, knows when the load is done: an empty answer shows an empty state instead of
// "Loading..." for ever. Main thread only.
class DistributorStockPopoverState : public QObject {
    Q_OBJECT
public:
    using DistributorStock = std::function<QList<DistributorStockLevel>(const QString& mpn)>;

    enum class Content { loading, empty, rows };

    DistributorStockPopoverState(Product product, QString tenant, DistributorStock distributorStock,
                                 QObject* parent = nullptr);

    // Asks for the rows and stores them as they come, unfiltered.
    void loadDistributorStock();

    const Product& product() const { return m_product; }
    bool isLoading() const { return m_isLoading; }
    const QList<DistributorStockLevel>& distributorStockData() const { return m_rows; }
    Content content() const;
    // Supplier in plain text order, stable.
    QList<DistributorStockLevel> displayedRows() const;
    // The supplier as shown: upper case.
    static QString supplierText(const DistributorStockLevel& row) { return row.supplier.toUpper(); }
    // The product's own distributor figure, not the sum of the lines.
    std::int64_t total() const { return m_product.distributorStock; }

Q_SIGNALS:
    void changed();

private:
    Product m_product;
    QString m_tenant;
    DistributorStock m_distributorStock;
    QList<DistributorStockLevel> m_rows;
    bool m_isLoading = true;
};

} // namespace tivora
