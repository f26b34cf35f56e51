#pragma once

#include "models/Expected.h"
#include "models/FeaturesUnavailable.h"
#include "models/PopularAccessoryItem.h"

#include <QFuture>
#include <QList>
#include <QString>

namespace tivora {

// The accessories most sold with a category of products. Staged: every request fails at once with
// Features::Unavailable and sends nothing.
class PopularAccessoriesService {
public:
    using Result = Expected<QList<PopularAccessoryItem>, Features::Unavailable>;

    static PopularAccessoriesService& shared();

    // An already finished future, so it never blocks the thread that asks.
    QFuture<Result> popularAccessories(const QString& parentCategory, const QString& subCategory) const;
};

} // namespace tivora
