#pragma once

#include "models/Expected.h"
#include "models/Product.h"
#include "models/SerialNumber.h"

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tivora {

class ProductService;

// The state and logic of the serial-number page of one product in one warehouse: the load, the in-date
// sort and the "Copied" confirmation. The widget (SerialNumbersView) draws it, writes the clipboard and
// forwards clicks; everything here runs on the main thread.
class SerialNumbersState : public QObject {
    Q_OBJECT

public:
    enum class SortOrder { ascending, descending };
    // What the status line under the title shows.
    enum class Status { none, loading, error, empty };

    using Result = Expected<std::vector<SerialNumber>, QString>; // error: localized description
    // Asks for the units of an item in a warehouse; the completion may run on any thread, even inline.
    using Source =
        std::function<void(const QString& itemCode, const QString& warehouse, std::function<void(Result)>)>;
    // The product service's request (staged: it fails at once as not available in this version).
    static Source sourceFor(const ProductService& productService);

    SerialNumbersState(Product product, QString warehouse, QString tenant, Source source,
                       QObject* parent = nullptr);

    const Product& product() const { return m_product; }
    const QString& warehouse() const { return m_warehouse; }
    const QString& tenant() const { return m_tenant; }

    // Starts a load. Its answer is always handled in a later turn of the event loop, never inside this
    // call, and not at all once this state is gone.
    void loadSerialNumbers();

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::vector<SerialNumber>& serialNumbers() const { return m_serialNumbers; }
    Status status() const;
    // The list shows whenever there are units, whatever the status line says.
    bool showsList() const { return !m_serialNumbers.empty(); }
    QString countText() const;

    SortOrder sortOrder() const { return m_sortOrder; }
    void toggleSortOrder();
    bool areInIncreasingOrder(const SerialNumber& a, const SerialNumber& b) const;
    // Stable in both directions: units of one day keep their loaded order.
    std::vector<SerialNumber> sortedSerialNumbers() const;

    // Records that `serialNumber` was put on the clipboard; its row shows "Copied" for 1 s. The reset
    // clears whatever is copied by then, as the confirmation of an earlier click ends on time.
    void copySerialNumber(const QString& serialNumber);
    const std::optional<QString>& copiedSerialNumber() const { return m_copiedSerialNumber; }
    // A row that shows "Copied" takes no click until the confirmation is gone.
    bool acceptsCopy(const QString& serialNumber) const { return m_copiedSerialNumber != serialNumber; }

    void setHoveredSerialNumber(const std::optional<QString>& serialNumber);
    const std::optional<QString>& hoveredSerialNumber() const { return m_hoveredSerialNumber; }

    // A day in the medium date style of `locale` ("Mar 5, 2024", "5 mars 2024", "5.3.2024"), Gregorian;
    // locales without a known medium form use their short date format.
    static QString inDateText(const QDate& day, const QLocale& locale = QLocale());

    static constexpr int copiedResetMilliseconds = 1000;

Q_SIGNALS:
    void changed();

private:
    void handleSerialNumbersResult(Result result);

    Product m_product;
    QString m_warehouse;
    QString m_tenant;
    Source m_source;

    std::vector<SerialNumber> m_serialNumbers;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    SortOrder m_sortOrder = SortOrder::ascending;
    std::optional<QString> m_copiedSerialNumber;
    std::optional<QString> m_hoveredSerialNumber;
};

} // namespace tivora
