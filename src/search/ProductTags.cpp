/*
 * Decides from a product's classification, sales average and last sale date which tags and filter
 * facts hold. `tagsFor` only strings the predicates together, so a changed threshold moves the tag
 * and whatever else asks the predicate. The caller passes `now`, which lets a whole result be
 * judged at one moment.
 */
#include "search/ProductTags.h"

#include "services/DaysBetween.h"

#include <QCoreApplication>

namespace tivora {

namespace {

const QString endOfLifeClass = QStringLiteral("SLUTL");

} // namespace

bool ProductTags::isEndOfLife(const Product& product) {
    // Cheap test first, so the split runs only for candidates. "A,SLUTL" passes both; "SLUTLX"
    // passes this one and fails the exact comparison below.
    if (!product.classification || !product.classification->contains(endOfLifeClass)) {
        return false;
    }
    for (QStringView part : QStringView(*product.classification).split(u',', Qt::SkipEmptyParts)) {
        if (part == endOfLifeClass) {
            return true;
        }
    }
    return false;
}

bool ProductTags::isPopular(const Product& product) {
    return product.averageSoldMonth && *product.averageSoldMonth > 4.0;
}

// A product without a sale date is neither a shelf warmer nor recently sold, and neither is one at
// 31 to 182 days.
bool ProductTags::isShelfWarmer(const Product& product, const QDateTime& now) {
    return product.lastSold && daysBetween(product.lastSold->startOfDay(), now) >= 183;
}

bool ProductTags::isRecentlySold(const Product& product, const QDateTime& now) {
    return product.lastSold && daysBetween(product.lastSold->startOfDay(), now) <= 30;
}

QStringList ProductTags::tagsFor(const Product& product, const QDateTime& now) {
    QStringList tags;
    if (isEndOfLife(product)) {
        tags.append(QCoreApplication::translate("TivoraView", "EOL", "End of Life product tag"));
    }
    if (isPopular(product)) {
        tags.append(QCoreApplication::translate("TivoraView", "Popular", "Popular product tag"));
    }
    if (isShelfWarmer(product, now)) {
        tags.append(
            QCoreApplication::translate("TivoraView", "Shelf Warmer", "Long time in stock product tag"));
    }
    return tags;
}

} // namespace tivora
