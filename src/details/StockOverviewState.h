#pragma once

#include "models/Decimal.h"
#include "models/Expected.h"
#include "models/Product.h"
#include "models/StockAvailability.h"
#include "services/DistributorStockService.h"

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tivora {

class ProductService;

// The state and logic of one product's stock overview: the per-warehouse rows with their load, the
// table's sort, the staged distributor section and the serial-number page. The widget
// (StockOverviewView) draws it and forwards clicks; everything here runs on the main thread.
//
// A load asks two sources: the catalogue's stock rows (answered on a pool thread) and the distributor
// stock (answered at once). Loading ends only when both answers of the latest load are in, whichever
// comes first, so a product with stock never shows the empty state on the way. Answers hop to the main
// thread bound to this object: once the overlay (and with it this state) is gone they touch nothing.
class StockOverviewState : public QObject {
    Q_OBJECT

public:
    enum class SortField { warehouse, stock, order, coming, available };
    enum class SortOrder { ascending, descending };
    // What the status line under the header shows.
    enum class Status { none, loading, error, empty };
    // How an available quantity is coloured: green from 1, plain at 0, red below.
    enum class Tone { positive, neutral, negative };

    using StockResult = Expected<std::vector<StockAvailability>, QString>; // error: localized description
    struct Services {
        // Completion on any thread, exactly once.
        std::function<void(const QString& itemCode, std::function<void(StockResult)>)> stockAvailability;
        // Answers at once.
        std::function<QList<DistributorStockLevel>(const QString& itemCode)> distributorStock;
    };
    // The product service's stock rows over its catalogue store, and the (staged) distributor service.
    static Services servicesFor(ProductService& productService);

    StockOverviewState(Product product, QString tenant, Services services, QObject* parent = nullptr);

    const Product& product() const { return m_product; }
    const QString& tenant() const { return m_tenant; }

    // Starts a load: loading, no error; rows and distributor data are kept until new ones come.
    void loadStockData();

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::vector<StockAvailability>& stockDetail() const { return m_stockDetail; }
    Status status() const;

    SortField sortField() const { return m_sortField; }
    SortOrder sortOrder() const { return m_sortOrder; }
    // The same field flips the order; another field sorts by it ascending.
    void selectSortField(SortField field);
    bool areInIncreasingOrder(const StockAvailability& a, const StockAvailability& b) const;
    // Ascending: stable by the current field. Descending: the exact reverse of the ascending result.
    std::vector<StockAvailability> sortedStockDetail() const;

    // The first stored row's category and subcategory; none without rows.
    std::optional<std::pair<QString, QString>> categoryLine() const;

    // The header's figures, each present only when the product carries it, in display order.
    struct Figure {
        QString label;
        QString value;
    };
    QList<Figure> figures() const;

    const QList<DistributorStockLevel>& distributorStockData() const { return m_distributorStockData; }
    bool hasBeenProcessed() const { return m_hasBeenProcessed; }
    std::int64_t totalDistributorStock() const;
    // By supplier, plain text order, stable; the stored list keeps its order.
    QList<DistributorStockLevel> sortedDistributorStock() const;
    bool showsDistributorSection() const;
    bool showDistributorDetails() const { return m_showDistributorDetails; }
    void toggleDistributorDetails();

    // The serial-number page replaces the content while a warehouse is selected for it. No control
    // opens it in this version.
    bool showingSerialNumbers() const { return m_showingSerialNumbers && m_selectedWarehouse.has_value(); }
    const std::optional<QString>& selectedWarehouse() const { return m_selectedWarehouse; }
    void showSerialNumbers(const QString& warehouse);
    void backToStock();

    // stock - order, held at the 64-bit limits instead of overflowing.
    static std::int64_t available(const StockAvailability& row);
    static Tone tone(std::int64_t available);
    // An amount truncated toward zero to whole units: digits and a minus sign, no grouping, no symbol
    // (249.90 -> "249", -0.5 -> "0").
    static QString amountText(const Decimal& amount);
    // One decimal, a point as separator, rounded as C printf does; "" for a value that is not finite.
    static QString averageText(double value);
    static QString integerText(std::int64_t value);

    static QString title(SortField field);
    static QString iconName(SortField field);
    static const std::vector<SortField>& sortFields();

Q_SIGNALS:
    void changed();

private:
    void handleStockResult(StockResult result);
    void handleDistributorResult(QList<DistributorStockLevel> levels);
    void finishLoadingIfDone();

    Product m_product;
    QString m_tenant;
    Services m_services;

    std::vector<StockAvailability> m_stockDetail;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    SortField m_sortField = SortField::warehouse;
    SortOrder m_sortOrder = SortOrder::ascending;
    std::optional<QString> m_selectedWarehouse;
    bool m_showingSerialNumbers = false;
    QList<DistributorStockLevel> m_distributorStockData;
    bool m_showDistributorDetails = false;
    bool m_hasBeenProcessed = false;

    // Which answers of the latest load are in; an answer of an earlier load is dropped.
    std::uint64_t m_loadGeneration = 0;
    bool m_stockAnswered = false;
    bool m_distributorAnswered = false;
};

} // namespace tivora
