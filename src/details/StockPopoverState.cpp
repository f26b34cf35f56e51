/*
 * Loads one product's warehouse rows and distributor levels and decides what a popover shows of
 * them. appear() starts both loads, and each result goes to its own apply method, which updates
 * the stored data and emits changed(). The loads are independent, but only the warehouse one
 * drives the loading flag and the error, so it alone decides when content() can get as far as
 * rows. The display methods sort copies and leave the stored order alone.
 */
#include "details/StockPopoverState.h"

#include "catalog/CatalogStore.h"
#include "models/NumberText.h"
#include "models/PlainTextOrder.h"
#include "platform/MainQueue.h"
#include "services/ProductService.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace tivora {

// Both callbacks hold their service by reference, so products and distributors must outlive each
// state that uses the result. A temporary DistributorStockService must not be passed.
StockPopoverState::Services StockPopoverState::Services::from(ProductService& products,
                                                              const DistributorStockService& distributors) {
    Services services;
    services.warehouseStock = [&products](const QString& mpn,
                                          std::function<void(WarehouseResult)> completion) {
        products.warehouseStock(
            mpn, QCoreApplication::instance(), [completion = std::move(completion)](auto result) {
                if (result) {
                    completion(WarehouseResult(std::move(*result)));
                } else {
                    completion(WarehouseResult(makeUnexpected(CatalogStore::description(result.error()))));
                }
            });
    };
    services.distributorStock = [&distributors](const QString& mpn) {
        return distributors.distributorStock(mpn);
    };
    return services;
}

StockPopoverState::StockPopoverState(Product product, QString tenant, Services services, QObject* parent)
    : QObject(parent)
    , m_product(std::move(product))
    , m_tenant(std::move(tenant))
    , m_services(std::move(services)) {}

void StockPopoverState::appear() {
    loadWarehouseStock();
    loadDistributorStock();
}

void StockPopoverState::loadWarehouseStock() {
    m_isLoading = true;
    m_error.reset();
    m_debugInfo =
        QStringLiteral("Loading for MPN: ") + m_product.mpn + QStringLiteral(", Tenant: ") + m_tenant;
    Q_EMIT changed();
    if (!m_services.warehouseStock) {
        // Nothing to ask: the same as a catalogue that could not be loaded.
        applyWarehouseStockResult(
            WarehouseResult(makeUnexpected(CatalogStore::description(CatalogStore::StoreError::noCatalog))));
        return;
    }
    // The completion may come from a pool thread: it hops to the main thread and reaches this state
    // only while it still exists.
    const std::function<void(WarehouseResult)> apply = [this](const WarehouseResult& result) {
        applyWarehouseStockResult(result);
    };
    m_services.warehouseStock(m_product.mpn, MainQueue::deliveringTo<WarehouseResult>(this, apply));
}

// Loading ends on failure as well, or the popover would never leave that state. A failure keeps
// the rows of an earlier load and only sets m_error, which content() tests before it looks at
// rows.
void StockPopoverState::applyWarehouseStockResult(const WarehouseResult& result) {
    m_isLoading = false;
    if (!result) {
        m_error = result.error();
        m_debugInfo = QStringLiteral("Error fetching data. MPN: ") + m_product.mpn +
                      QStringLiteral(", Tenant: ") + m_tenant;
    } else {
        m_warehouseStock = *result;
        m_debugInfo = m_warehouseStock.empty()
                          ? QStringLiteral("API returned empty stock data for tenant: ") + m_tenant
                          : QString();
    }
    Q_EMIT changed();
}

// A missing source gives an empty list that is still posted, so applyDistributorStock clears old
// rows and signals as usual.
void StockPopoverState::loadDistributorStock() {
    const QList<DistributorStockLevel> rows = m_services.distributorStock
                                                  ? m_services.distributorStock(m_product.mpn)
                                                  : QList<DistributorStockLevel>();
    MainQueue::post(this, [this, rows] { applyDistributorStock(rows); });
}

void StockPopoverState::applyDistributorStock(const QList<DistributorStockLevel>& rows) {
    m_distributorStock.clear();
    for (const DistributorStockLevel& row : rows) {
        // Dropping zero and negative levels here lets content() test the list for emptiness
        // without adding up a total: levels 5, 0 and 2 leave two rows, a single 0 leaves none.
        if (row.stockLevel > 0) {
            m_distributorStock.append(row);
        }
    }
    Q_EMIT changed();
}

// Distributor rows that arrive early stay hidden until the warehouse load ends, and a warehouse
// error hides them too. After a successful load either kind is enough: no warehouse rows and one
// distributor give rows.
StockPopoverState::Content StockPopoverState::content() const {
    if (m_isLoading) {
        return Content::loading;
    }
    if (m_error) {
        return Content::error;
    }
    if (m_warehouseStock.empty() && m_distributorStock.isEmpty()) {
        return Content::empty;
    }
    return Content::rows;
}

std::vector<WarehouseStockInfo> StockPopoverState::displayedWarehouseStock() const {
    std::vector<WarehouseStockInfo> lines = m_warehouseStock;
    // The comparison must stay strict, as >= would break the ordering std::stable_sort relies on.
    // Quantities 2, 6 and 6 come out as 6, 6, 2.
    std::stable_sort(
        lines.begin(), lines.end(),
        [](const WarehouseStockInfo& a, const WarehouseStockInfo& b) { return available(a) > available(b); });
    return lines;
}

QList<DistributorStockLevel> StockPopoverState::displayedDistributorStock() const {
    std::vector<DistributorStockLevel> lines(m_distributorStock.begin(), m_distributorStock.end());
    sortByPlainText(lines, [](const DistributorStockLevel& line) { return line.supplier; });
    return QList<DistributorStockLevel>(lines.begin(), lines.end());
}

QString StockPopoverState::availableText(const WarehouseStockInfo& line) {
    return NumberText::noDecimals(available(line));
}

// Tests the exact quantity, not the rounded text: 0.4 reads "0" in availableText but is tinted
// green.
StockPopoverState::Tint StockPopoverState::tint(double available) {
    if (available > 0) {
        return Tint::green;
    }
    return available < 0 ? Tint::red : Tint::none;
}

} // namespace tivora
