/*
 * Each request gets a future that already holds the Unavailable error, so a continuation or a wait
 * on it has its result without any work being started.
 */
#include "services/PopularAccessoriesService.h"

namespace tivora {

PopularAccessoriesService& PopularAccessoriesService::shared() {
    static PopularAccessoriesService service;
    return service;
}

QFuture<PopularAccessoriesService::Result>
PopularAccessoriesService::popularAccessories(const QString& /*parentCategory*/,
                                              const QString& /*subCategory*/) const {
    return QtFuture::makeReadyFuture(Result(makeUnexpected(Features::Unavailable{})));
}

} // namespace tivora
