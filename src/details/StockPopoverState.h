#pragma once

#include "models/Expected.h"
#include "models/Product.h"
#include "models/WarehouseStockInfo.h"
#include "services/DistributorStockService.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace tivora {

class ProductService;

// The logic of the stock popover: one product's available quantity per warehouse, largest first, and
// the distributors that hold it. A state is made for each opening of the popover and starts loading.
// Main thread only; the loads come back through the main queue and reach only the state that started
// them (a closed popover's state is gone and gets nothing).
class StockPopoverState : public QObject {
    Q_OBJECT
public:
    // The lookup's error is its localized description.
    using WarehouseResult = Expected<std::vector<WarehouseStockInfo>, QString>;

    struct Services {
        // One product's rows per warehouse; `completion` runs once, on any thread.
        std::function<void(const QString& mpn, std::function<void(WarehouseResult)> completion)>
            warehouseStock;
        // The distributors' stock levels of one product.
        std::function<QList<DistributorStockLevel>(const QString& mpn)> distributorStock;

        // The catalogue's stock through the product service, and the distributor stock service.
        static Services from(ProductService& products, const DistributorStockService& distributors);
    };

    enum class Content { loading, error, empty, rows };
    enum class Tint { none, green, red };

    StockPopoverState(Product product, QString tenant, Services services, QObject* parent = nullptr);

    // What the popover runs when it appears: the warehouse load, then the distributor load.
    void appear();
    void loadWarehouseStock();
    void loadDistributorStock();
    void applyWarehouseStockResult(const WarehouseResult& result);
    // Keeps the rows with a positive level, in their order.
    void applyDistributorStock(const QList<DistributorStockLevel>& rows);

    const Product& product() const { return m_product; }
    const QString& tenant() const { return m_tenant; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    // Diagnostic line under the error and empty messages, shown verbatim (not translated).
    const QString& debugInfo() const { return m_debugInfo; }
    const std::vector<WarehouseStockInfo>& warehouseStock() const { return m_warehouseStock; }
    const QList<DistributorStockLevel>& distributorStockData() const { return m_distributorStock; }

    // Which of the four states the popover shows, tested in that order.
    Content content() const;
    // The warehouse lines in display order: available descending, equal ones in delivered order.
    std::vector<WarehouseStockInfo> displayedWarehouseStock() const;
    // The distributor lines in display order: supplier in plain text order, stable.
    QList<DistributorStockLevel> displayedDistributorStock() const;

    // stock - order of a warehouse line, its "%.0f" text and its tint.
    static double available(const WarehouseStockInfo& line) { return line.stock - line.order; }
    static QString availableText(const WarehouseStockInfo& line);
    static Tint tint(double available);

Q_SIGNALS:
    void changed();

private:
    Product m_product;
    QString m_tenant;
    Services m_services;
    std::vector<WarehouseStockInfo> m_warehouseStock;
    bool m_isLoading = true;
    std::optional<QString> m_error;
    QString m_debugInfo;
    QList<DistributorStockLevel> m_distributorStock;
};

} // namespace tivora
