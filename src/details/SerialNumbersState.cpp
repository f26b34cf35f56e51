/*
 * Loads the serial numbers of one product in one warehouse from a callback-style source and
 * derives the status, order and date text that a view shows. loadSerialNumbers() marks the load
 * and gives the source a completion that posts to the main queue, where
 * handleSerialNumbersResult() stores the units or an error text. Sorting works on a copy, so
 * changing the direction leaves the loaded order intact. The copied and hovered numbers are kept
 * apart from the load.
 */
#include "details/SerialNumbersState.h"

#include "models/NumberText.h"
#include "platform/MainQueue.h"
#include "services/ProductService.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace tivora {

namespace {

// The medium date style per language (and for English per territory), with the locale's own month
// abbreviations. Qt has no medium style of its own: its long form spells the weekday out and its
// short form loses the month name.
QString mediumDatePattern(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::English:
        switch (locale.territory()) {
        case QLocale::UnitedStates:
        case QLocale::Philippines:
        case QLocale::Canada:
            return QStringLiteral("MMM d, yyyy");
        default:
            return QStringLiteral("d MMM yyyy");
        }
    case QLocale::Swedish:
    case QLocale::French:
    case QLocale::Italian:
    case QLocale::Spanish:
    case QLocale::Dutch:
        return QStringLiteral("d MMM yyyy");
    case QLocale::Danish:
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
        return QStringLiteral("d. MMM yyyy");
    case QLocale::Finnish:
        return QStringLiteral("d.M.yyyy");
    // The doubled letters pad to two digits: 5 March 2024 reads 05.03.2024 here, where the Finnish
    // pattern gives 5.3.2024.
    case QLocale::German:
        return QStringLiteral("dd.MM.yyyy");
    default:
        // The empty pattern tells inDateText() to use the locale's short format.
        return {};
    }
}

} // namespace

SerialNumbersState::Source SerialNumbersState::sourceFor(const ProductService& productService) {
    // The service is captured by reference, so it must still exist whenever the returned function
    // is called.
    return [&productService](const QString& itemCode, const QString& warehouse,
                             std::function<void(Result)> completion) {
        productService.serialNumbers(itemCode, warehouse,
                                     [completion = std::move(completion)](
                                         Expected<std::vector<SerialNumber>, Features::Unavailable> result) {
                                         if (result) {
                                             completion(Result(std::move(*result)));
                                         } else {
                                             completion(Result(makeUnexpected(result.error().description())));
                                         }
                                     });
    };
}

SerialNumbersState::SerialNumbersState(Product product, QString warehouse, QString tenant, Source source,
                                       QObject* parent)
    : QObject(parent)
    , m_product(std::move(product))
    , m_warehouse(std::move(warehouse))
    , m_tenant(std::move(tenant))
    , m_source(std::move(source)) {}

// Units of an earlier load stay in place while a new one runs and also when it fails, so
// showsList() can be true beside a loading or error status.
void SerialNumbersState::loadSerialNumbers() {
    m_isLoading = true;
    m_errorMessage.reset();
    Q_EMIT changed();
    if (!m_source) {
        return;
    }
    // Always a later turn, even when the source answers inline. The answer may come on any thread and
    // after this page is gone: the guard is read only on the main thread, where the page is destroyed.
    QPointer<SerialNumbersState> guard(this);
    m_source(m_product.mpn, m_warehouse, [guard](Result result) {
        // The lambda is mutable so that the result can be moved on to the handler; a const capture
        // would be copied.
        MainQueue::post([guard, result = std::move(result)]() mutable {
            if (guard) {
                guard->handleSerialNumbersResult(std::move(result));
            }
        });
    });
}

void SerialNumbersState::handleSerialNumbersResult(Result result) {
    m_isLoading = false;
    if (!result) {
        m_errorMessage = tr("Error: ", "Error prefix") + result.error();
    } else {
        m_serialNumbers = std::move(*result);
        // An empty answer is stored as a message, so status() reports error for it and not empty.
        if (m_serialNumbers.empty()) {
            m_errorMessage = tr("No serial numbers available", "Empty state message for serial numbers");
        }
    }
    Q_EMIT changed();
}

SerialNumbersState::Status SerialNumbersState::status() const {
    if (m_isLoading) {
        return Status::loading;
    }
    if (m_errorMessage) {
        return Status::error;
    }
    // Every finished load leaves either units or a message, so empty is what this gives before the
    // first load.
    return m_serialNumbers.empty() ? Status::empty : Status::none;
}

QString SerialNumbersState::countText() const {
    return NumberText::integer(static_cast<std::int64_t>(m_serialNumbers.size()));
}

void SerialNumbersState::toggleSortOrder() {
    m_sortOrder = m_sortOrder == SortOrder::ascending ? SortOrder::descending : SortOrder::ascending;
    Q_EMIT changed();
}

// Equal dates give false in both directions, as std::stable_sort requires of its comparison. Units
// A and B of one day, loaded in that order, therefore stay A, B when descending; reversing an
// ascending list would swap them.
bool SerialNumbersState::areInIncreasingOrder(const SerialNumber& a, const SerialNumber& b) const {
    return m_sortOrder == SortOrder::ascending ? a.inDate < b.inDate : a.inDate > b.inDate;
}

std::vector<SerialNumber> SerialNumbersState::sortedSerialNumbers() const {
    std::vector<SerialNumber> units = m_serialNumbers;
    std::stable_sort(units.begin(), units.end(), [this](const SerialNumber& a, const SerialNumber& b) {
        return areInIncreasingOrder(a, b);
    });
    return units;
}

void SerialNumbersState::copySerialNumber(const QString& serialNumber) {
    m_copiedSerialNumber = serialNumber;
    Q_EMIT changed();
    // With this object as the timer's context, the reset is dropped if the state is destroyed
    // within the second.
    QTimer::singleShot(copiedResetMilliseconds, this, [this] {
        m_copiedSerialNumber.reset();
        Q_EMIT changed();
    });
}

void SerialNumbersState::setHoveredSerialNumber(const std::optional<QString>& serialNumber) {
    // Setting the same row again emits nothing, which spares the view a needless update. No row
    // and a row with an empty number count as different values.
    if (m_hoveredSerialNumber != serialNumber) {
        m_hoveredSerialNumber = serialNumber;
        Q_EMIT changed();
    }
}

QString SerialNumbersState::inDateText(const QDate& day, const QLocale& locale) {
    // The pattern fixes the order and punctuation, while the locale passed to toString() supplies
    // the month names.
    const QString pattern = mediumDatePattern(locale);
    if (pattern.isEmpty()) {
        return locale.toString(day, QLocale::ShortFormat);
    }
    return locale.toString(day, pattern);
}

} // namespace tivora
