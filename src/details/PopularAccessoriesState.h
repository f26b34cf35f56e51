#pragma once

#include "models/AccessoryInfo.h"
#include "models/Expected.h"
#include "models/PopularAccessoryItem.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace tivora {

class PopularAccessoriesService;

// The state and logic of the popular-accessories popover of one product category: the load, the
// "Copied" confirmation and the texts and sizes of its rows. PopularAccessoriesPopover draws it, writes
// the clipboard and forwards clicks. Main thread only.
class PopularAccessoriesState : public QObject {
    Q_OBJECT

public:
    using Result = Expected<QList<PopularAccessoryItem>, QString>; // error: localized description
    // Asks for the accessories of a category and subcategory; the future may finish on any thread.
    using Source = std::function<QFuture<Result>(const QString& parentCategory, const QString& subCategory)>;
    static Source sourceFor(const PopularAccessoriesService& service);
    // Runs `action` on the main thread after `delay` unless `context` is gone first (tests pass their
    // own clock).
    using Scheduler =
        std::function<void(std::chrono::milliseconds delay, QObject* context, std::function<void()> action)>;
    static Scheduler mainQueueScheduler();

    enum class Content { loading, error, list, empty };

    static constexpr std::chrono::milliseconds copiedResetDelay{1000};
    // The list is min(n x 80, 300) points high at least and 300 at most.
    static constexpr int rowHeightAllowance = 80;
    static constexpr int maximumListHeight = 300;

    PopularAccessoriesState(QString tenant, QString parentCategory, QString subCategory, QString warehouse,
                            Source source, Scheduler scheduler = mainQueueScheduler(),
                            QObject* parent = nullptr);

    const QString& tenant() const { return m_tenant; }
    const QString& parentCategory() const { return m_parentCategory; }
    const QString& subCategory() const { return m_subCategory; }
    const QString& warehouse() const { return m_warehouse; }

    // Starts the load. Its outcome is handled in a later turn, and not at all once this state is gone.
    void loadAccessories();
    // The popover closed: a running request is cancelled, and an outcome that arrives later changes
    // nothing.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    const QList<PopularAccessoryItem>& accessories() const { return m_accessories; }
    const QHash<QString, AccessoryInfo>& detailsCache() const { return m_detailsCache; }
    bool isLoadingDetails() const { return m_isLoadingDetails; }
    Content content() const;

    // For a data source that delivers details (and the gallery): details by product code.
    void setDetails(QHash<QString, AccessoryInfo> details, bool isLoadingDetails);

    // Records that `code` was put on the clipboard: its row shows "Copied" until 1.0 s later, when the
    // confirmation is cleared whatever it holds by then.
    void copyProductCode(const QString& code);
    const std::optional<QString>& copiedCode() const { return m_copiedCode; }

    // "category - subcategory".
    QString subtitle() const;
    static QString categoryPath(const PopularAccessoryItem& item);
    // The price with VAT as a plain decimal number, then " kr".
    static QString priceText(const AccessoryInfo& info);
    static std::int64_t available(const AccessoryInfo& info) { return info.stock - info.reserved; }
    // The list's height for `count` rows whose content is `contentHeight` high (in points).
    static int listHeight(qsizetype count, int contentHeight);

Q_SIGNALS:
    void changed();

private:
    void handleResult(Result result);

    QString m_tenant;
    QString m_parentCategory;
    QString m_subCategory;
    QString m_warehouse;
    Source m_source;
    Scheduler m_scheduler;

    QList<PopularAccessoryItem> m_accessories;
    bool m_isLoading = true;
    std::optional<QString> m_error;
    std::optional<QString> m_copiedCode;
    QHash<QString, AccessoryInfo> m_detailsCache;
    bool m_isLoadingDetails = false;
    bool m_cancelled = false;
    QPointer<QFutureWatcher<Result>> m_pending;
};

} // namespace tivora
