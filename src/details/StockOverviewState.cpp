/*
 * Loads, sorts and summarises one product's stock for display. loadStockData asks two sources held
 * as callbacks; each answer is posted to the main queue, checked against the load generation and
 * stored by its handler. Both handlers call finishLoadingIfDone, which ends loading when nothing
 * more is awaited. Status, totals and sorted lists are computed from the stored data on each call,
 * so a change needs no cache update, only the changed() signal after the members are set.
 */
#include "details/StockOverviewState.h"

#include "catalog/CatalogStore.h"
#include "models/NumberText.h"
#include "models/PlainTextOrder.h"
#include "platform/MainQueue.h"
#include "services/ProductService.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tivora {

namespace {

// Addition overflows only when both operands have the same sign, so the sign of b tells which
// limit was passed: max + 1 gives max, min + (-1) gives min.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

} // namespace

// The stock callback holds productService by reference, so the service must outlive each copy of
// the returned Services, including the one in m_services.
StockOverviewState::Services StockOverviewState::servicesFor(ProductService& productService) {
    Services services;
    services.stockAvailability = [&productService](const QString& itemCode,
                                                   std::function<void(StockResult)> completion) {
        productService.stockAvailability(
            itemCode, QCoreApplication::instance(),
            [completion = std::move(completion)](
                Expected<std::vector<StockAvailability>, CatalogStore::StoreError> result) {
                if (result) {
                    completion(StockResult(std::move(*result)));
                } else {
                    completion(StockResult(makeUnexpected(CatalogStore::description(result.error()))));
                }
            });
    };
    services.distributorStock = [](const QString& itemCode) {
        return DistributorStockService().distributorStock(itemCode);
    };
    return services;
}

StockOverviewState::StockOverviewState(Product product, QString tenant, Services services, QObject* parent)
    : QObject(parent)
    , m_product(std::move(product))
    , m_tenant(std::move(tenant))
    , m_services(std::move(services)) {}

// May be called while a load is still running. Each answer carries the generation it was started
// with: if load 1 answers after load 2 has begun, it brings 1 while m_loadGeneration is 2, and it
// is ignored.
void StockOverviewState::loadStockData() {
    m_isLoading = true;
    m_errorMessage.reset();
    const std::uint64_t generation = ++m_loadGeneration;
    // Both flags are cleared before either source is asked; an old true value would let the first
    // answer end this load alone.
    m_stockAnswered = false;
    m_distributorAnswered = false;
    Q_EMIT changed();

    if (m_services.stockAvailability) {
        // The answer comes on a pool thread, perhaps after this state is gone with its overlay: it is
        // checked against a guard only on the main thread, where the state is destroyed.
        QPointer<StockOverviewState> guard(this);
        m_services.stockAvailability(m_product.mpn, [guard, generation](StockResult result) {
            MainQueue::post([guard, generation, result = std::move(result)]() mutable {
                // The guard is tested first because the generation is read through it.
                if (guard && generation == guard->m_loadGeneration) {
                    guard->handleStockResult(std::move(result));
                }
            });
        });
    } else {
        // No handler will run for a source that is not set, so it counts as answered; otherwise
        // the status would stay at loading.
        m_stockAnswered = true;
    }

    QList<DistributorStockLevel> levels;
    if (m_services.distributorStock) {
        levels = m_services.distributorStock(m_product.mpn);
    }
    // Posted even without a distributor source: the empty list then clears old levels and sets the
    // flag finishLoadingIfDone needs.
    MainQueue::post(this, [this, generation, levels = std::move(levels)]() mutable {
        if (generation == m_loadGeneration) {
            handleDistributorResult(std::move(levels));
        }
    });
}

// A failure sets only the message and keeps the rows of an earlier load. An empty successful
// answer does replace them.
void StockOverviewState::handleStockResult(StockResult result) {
    if (result) {
        m_stockDetail = std::move(*result);
    } else {
        m_errorMessage = tr("Error: ", "Error prefix") + result.error();
    }
    // A failed lookup is an answer too. The flag must be set before finishLoadingIfDone reads it,
    // and the signal comes last so that listeners see the final loading state.
    m_stockAnswered = true;
    finishLoadingIfDone();
    Q_EMIT changed();
}

void StockOverviewState::handleDistributorResult(QList<DistributorStockLevel> levels) {
    m_distributorStockData = std::move(levels);
    m_hasBeenProcessed = true;
    m_distributorAnswered = true;
    finishLoadingIfDone();
    Q_EMIT changed();
}

// Runs after each answer, so their order does not matter: the first call finds the other flag
// false and changes nothing, the second ends the load.
void StockOverviewState::finishLoadingIfDone() {
    if (m_isLoading && m_stockAnswered && m_distributorAnswered) {
        m_isLoading = false;
    }
}

// The order of the tests decides which state wins. An error that arrives first stays hidden until
// the distributor answer ends the load, and an error outranks rows kept from before. Without
// warehouse rows the distributor total decides: levels 0 and 3 give none, levels 0 and 0 give
// empty.
StockOverviewState::Status StockOverviewState::status() const {
    if (m_isLoading) {
        return Status::loading;
    }
    if (m_errorMessage) {
        return Status::error;
    }
    if (!m_stockDetail.empty()) {
        return Status::none;
    }
    if (!m_distributorStockData.isEmpty() && totalDistributorStock() > 0) {
        return Status::none;
    }
    return Status::empty;
}

void StockOverviewState::selectSortField(SortField field) {
    if (field == m_sortField) {
        m_sortOrder = m_sortOrder == SortOrder::ascending ? SortOrder::descending : SortOrder::ascending;
    } else {
        m_sortField = field;
        m_sortOrder = SortOrder::ascending;
    }
    Q_EMIT changed();
}

// Compares in the ascending sense whatever m_sortOrder is. Equal rows give false both ways, as
// std::stable_sort requires.
bool StockOverviewState::areInIncreasingOrder(const StockAvailability& a, const StockAvailability& b) const {
    switch (m_sortField) {
    case SortField::warehouse:
        return plainTextLess(a.warehouse, b.warehouse);
    case SortField::stock:
        return a.stock < b.stock;
    case SortField::order:
        return a.order < b.order;
    case SortField::coming:
        return a.coming < b.coming;
    case SortField::available:
        return available(a) < available(b);
    }
    return false;
}

std::vector<StockAvailability> StockOverviewState::sortedStockDetail() const {
    std::vector<StockAvailability> rows = m_stockDetail;
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const StockAvailability& a, const StockAvailability& b) {
                         return areInIncreasingOrder(a, b);
                     });
    // Reversing also turns round rows that compare equal, which a swapped comparison would not do.
    // With A = 5, B = 5, C = 2 stored in that order, ascending gives C, A, B and descending B, A,
    // C.
    if (m_sortOrder == SortOrder::descending) {
        std::reverse(rows.begin(), rows.end());
    }
    return rows;
}

// Reads the stored rows, not the sorted copy, so changing the sort cannot change the category
// shown.
std::optional<std::pair<QString, QString>> StockOverviewState::categoryLine() const {
    if (m_stockDetail.empty()) {
        return std::nullopt;
    }
    return std::make_pair(m_stockDetail.front().category, m_stockDetail.front().subcategory);
}

QList<StockOverviewState::Figure> StockOverviewState::figures() const {
    QList<Figure> figures;
    if (m_product.price) {
        figures.append({tr("Price (ex VAT)", "Price excluding VAT label"), amountText(*m_product.price)});
    }
    if (m_product.priceVAT) {
        figures.append({tr("Price (inc VAT)", "Price including VAT label"), amountText(*m_product.priceVAT)});
    }
    if (m_product.priceIn) {
        figures.append({tr("Purchase Price", "Purchase price label"), amountText(*m_product.priceIn)});
    }
    if (m_product.averageSoldMonth) {
        figures.append({tr("Avg. Monthly Sales", "Average monthly sales label"),
                        averageText(*m_product.averageSoldMonth)});
    }
    return figures;
}

// Saturation keeps a huge sum from wrapping to a negative total, which would fail the > 0 tests in
// status() and showsDistributorSection().
std::int64_t StockOverviewState::totalDistributorStock() const {
    std::int64_t total = 0;
    for (const DistributorStockLevel& level : m_distributorStockData) {
        total = saturatingAdd(total, level.stockLevel);
    }
    return total;
}

QList<DistributorStockLevel> StockOverviewState::sortedDistributorStock() const {
    std::vector<DistributorStockLevel> levels(m_distributorStockData.begin(), m_distributorStockData.end());
    sortByPlainText(levels, [](const DistributorStockLevel& level) { return level.supplier; });
    return QList<DistributorStockLevel>(levels.begin(), levels.end());
}

bool StockOverviewState::showsDistributorSection() const {
    return !m_stockDetail.empty() && !m_distributorStockData.isEmpty() && totalDistributorStock() > 0;
}

void StockOverviewState::toggleDistributorDetails() {
    m_showDistributorDetails = !m_showDistributorDetails;
    Q_EMIT changed();
}

// Both members are set before the signal, because showingSerialNumbers() is true only when it
// finds both.
void StockOverviewState::showSerialNumbers(const QString& warehouse) {
    m_selectedWarehouse = warehouse;
    m_showingSerialNumbers = true;
    Q_EMIT changed();
}

void StockOverviewState::backToStock() {
    m_showingSerialNumbers = false;
    m_selectedWarehouse.reset();
    Q_EMIT changed();
}

// With a positive order the difference can overflow only downward, with a negative one only
// upward, so the sign of order picks the limit. Stock at the 64-bit minimum with order 1 stays at
// the minimum.
std::int64_t StockOverviewState::available(const StockAvailability& row) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(row.stock, row.order, &difference)) {
        return row.order > 0 ? std::numeric_limits<std::int64_t>::min()
                             : std::numeric_limits<std::int64_t>::max();
    }
    return difference;
}

StockOverviewState::Tone StockOverviewState::tone(std::int64_t available) {
    if (available >= 1) {
        return Tone::positive;
    }
    return available == 0 ? Tone::neutral : Tone::negative;
}

QString StockOverviewState::amountText(const Decimal& amount) {
    // Truncated in decimal, so no amount passes through a double that could be out of range or
    // imprecise; whole parts beyond 64 bits are still written out digit by digit.
    if (const auto whole = amount.toInt64()) {
        return integerText(*whole);
    }
    return amount.rounded(0, Decimal::Rounding::towardZero).toString();
}

QString StockOverviewState::averageText(double value) {
    return std::isfinite(value) ? NumberText::oneDecimal(value) : QString();
}

QString StockOverviewState::integerText(std::int64_t value) {
    return NumberText::integer(value);
}

// The second argument of tr() is part of Qt's translation lookup, so changing it detaches a label
// from its existing translation.
QString StockOverviewState::title(SortField field) {
    switch (field) {
    case SortField::warehouse:
        return tr("Warehouse", "Warehouse column header");
    case SortField::stock:
        return tr("Stock", "Stock quantity column header");
    case SortField::order:
        return tr("Order", "Order quantity column header");
    case SortField::coming:
        return tr("Coming", "Coming quantity column header");
    case SortField::available:
        return tr("Available", "Available quantity column header");
    }
    return {};
}

QString StockOverviewState::iconName(SortField field) {
    switch (field) {
    case SortField::warehouse:
        return QStringLiteral("building.2");
    case SortField::stock:
        return QStringLiteral("cube.box");
    case SortField::order:
        return QStringLiteral("cart");
    case SortField::coming:
        return QStringLiteral("arrow.down.circle");
    case SortField::available:
        return QStringLiteral("checkmark.circle");
    }
    return {};
}

// Built on first use and kept until the program ends, so callers may hold the reference. A new
// SortField value also needs a case in areInIncreasingOrder, title and iconName.
const std::vector<StockOverviewState::SortField>& StockOverviewState::sortFields() {
    static const std::vector<SortField> fields{SortField::warehouse, SortField::stock, SortField::order,
                                               SortField::coming, SortField::available};
    return fields;
}

} // namespace tivora
