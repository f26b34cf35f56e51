#pragma once

#include "models/Product.h"

#include <QDateTime>
#include <QStringList>

namespace tivora {

// The tags of a result row and the product facts the filter chips test, in one place so that a chip and
// its tag can never disagree.
class ProductTags {
public:
    // "EOL", "Popular", "Shelf Warmer", in this order, each only when it applies (translated).
    static QStringList tagsFor(const Product& product, const QDateTime& now);

    // The classification, split at "," with empty parts dropped, has a part exactly "SLUTL" (no
    // trimming, no case folding).
    static bool isEndOfLife(const Product& product);
    // Sold more than 4.0 a month on average.
    static bool isPopular(const Product& product);
    // Last sold at least 183 whole days before `now`.
    static bool isShelfWarmer(const Product& product, const QDateTime& now);
    // Last sold at most 30 whole days before `now` (a sale date in the future counts).
    static bool isRecentlySold(const Product& product, const QDateTime& now);
};

} // namespace tivora
