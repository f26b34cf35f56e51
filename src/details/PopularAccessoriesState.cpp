/*
 * Runs one category's accessory request through a QFuture and turns its outcome into the values a
 * view reads after each changed signal. loadAccessories() sets the loading state, hangs a watcher
 * on the source's future and passes the finished result to handleResult(), which fills either the
 * list or the error. cancel() sets a flag that nothing here clears, so late outcomes and later
 * loads stop at it. The copy confirmation runs apart from the load, through the scheduler.
 */
#include "details/PopularAccessoriesState.h"

#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "services/PopularAccessoriesService.h"

#include <QFutureWatcher>
#include <algorithm>

namespace tivora {

PopularAccessoriesState::Source PopularAccessoriesState::sourceFor(const PopularAccessoriesService& service) {
    // The service is held by reference and must outlive every state that keeps this source. The
    // continuation may run on whichever thread finishes the future, so it only converts the value.
    return [&service](const QString& parentCategory, const QString& subCategory) {
        return service.popularAccessories(parentCategory, subCategory)
            .then([](PopularAccessoriesService::Result result) {
                if (result) {
                    return Result(std::move(*result));
                }
                return Result(makeUnexpected(result.error().description()));
            });
    };
}

PopularAccessoriesState::Scheduler PopularAccessoriesState::mainQueueScheduler() {
    return [](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
        MainQueue::postAfter(delay, context, std::move(action));
    };
}

PopularAccessoriesState::PopularAccessoriesState(QString tenant, QString parentCategory, QString subCategory,
                                                 QString warehouse, Source source, Scheduler scheduler,
                                                 QObject* parent)
    : QObject(parent)
    , m_tenant(std::move(tenant))
    , m_parentCategory(std::move(parentCategory))
    , m_subCategory(std::move(subCategory))
    , m_warehouse(std::move(warehouse))
    , m_source(std::move(source))
    , m_scheduler(std::move(scheduler)) {}

void PopularAccessoriesState::loadAccessories() {
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();
    if (m_cancelled) {
        Log::line(QStringLiteral("🚫 [PopularAccessoriesPopover] Task cancelled - view dismissed"));
        return;
    }
    if (!m_source) {
        return;
    }
    // The watcher is this state's child: when the popover is gone, so is the watcher, and an outcome
    // that arrives later reaches nobody. A finished future still reports in a later turn.
    auto* watcher = new QFutureWatcher<Result>(this);
    m_pending = watcher;
    connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher] {
        // Deferred, because the watcher is still emitting this signal and its result is read
        // below.
        watcher->deleteLater();
        // A cancelled future finishes too, and result() must not be called on one that holds no
        // result.
        if (watcher->future().isCanceled() || watcher->future().resultCount() == 0) {
            return;
        }
        handleResult(watcher->result());
    });
    // Set only after the connection is made, so that the finished signal of a fast request cannot
    // be missed.
    watcher->setFuture(m_source(m_parentCategory, m_subCategory));
}

void PopularAccessoriesState::cancel() {
    if (m_cancelled) {
        return;
    }
    m_cancelled = true;
    // A request still running is asked to stop; one that has already answered is simply not applied.
    if (m_pending && !m_pending->isFinished()) {
        // m_pending is a QPointer and turns null once the watcher is deleted. future() returns a
        // copy, but copies share one state, so the watcher sees the cancellation.
        m_pending->future().cancel();
        Log::line(QStringLiteral("🚫 [PopularAccessoriesPopover] Task cancelled - view dismissed"));
    }
}

void PopularAccessoriesState::handleResult(Result result) {
    if (m_cancelled) {
        return; // the popover closed while the request ran: its outcome is dropped
    }
    m_isLoading = false;
    if (result) {
        m_accessories = std::move(*result);
    } else {
        // Accessories of an earlier load stay stored; content() tests the error first, so it still
        // answers error.
        m_error = result.error();
    }
    Q_EMIT changed();
}

PopularAccessoriesState::Content PopularAccessoriesState::content() const {
    if (m_isLoading) {
        return Content::loading;
    }
    if (m_error) {
        return Content::error;
    }
    return m_accessories.isEmpty() ? Content::empty : Content::list;
}

void PopularAccessoriesState::setDetails(QHash<QString, AccessoryInfo> details, bool isLoadingDetails) {
    m_detailsCache = std::move(details);
    m_isLoadingDetails = isLoadingDetails;
    Q_EMIT changed();
}

void PopularAccessoriesState::copyProductCode(const QString& code) {
    m_copiedCode = code;
    Q_EMIT changed();
    // Not cancelled by a later copy: the confirmation of a later click may end early.
    m_scheduler(copiedResetDelay, this, [this] {
        // With copies at 0 and 600 ms, the first reset clears the second code at 1000 ms, after
        // only 400 ms.
        m_copiedCode.reset();
        Q_EMIT changed();
    });
}

QString PopularAccessoriesState::subtitle() const {
    // The two-argument arg() fills both places in one pass, so a "%2" inside a category name is
    // not replaced.
    return tr("%1 - %2", "Accessories popover subtitle: category - subcategory")
        .arg(m_parentCategory, m_subCategory);
}

QString PopularAccessoriesState::categoryPath(const PopularAccessoryItem& item) {
    return tr("%1 / %2", "Accessory category path: category / subcategory")
        .arg(item.parent_category, item.sub_category);
}

QString PopularAccessoriesState::priceText(const AccessoryInfo& info) {
    return tr("%1 kr", "Accessory price with VAT").arg(info.priceVAT.toString());
}

int PopularAccessoriesState::listHeight(qsizetype count, int contentHeight) {
    // Two rows give 160 and five give 400, cut to 300. The minimum is taken in qsizetype, so the
    // cast to int gets at most 300, and std::clamp gets a lower bound no greater than the upper
    // one.
    const int least = static_cast<int>(std::min<qsizetype>(count * rowHeightAllowance, maximumListHeight));
    return std::clamp(contentHeight, least, maximumListHeight);
}

} // namespace tivora
