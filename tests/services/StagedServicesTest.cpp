/*
 * Checks four small services that do not depend on each other: grouping of service prices, sources
 * that answer without data, a cache with a limited lifetime, and the counting of days between two
 * times. The cases sit on the boundaries where an obvious implementation would differ, such as
 * code point order against UTF-16 order, the exact second of expiry, and days of 23 or 25 hours.
 * Time is controlled through a clock function for the cache and through TZ for the process time
 * zone.
 */
#include "services/DaysBetween.h"
#include "services/DistributorStockService.h"
#include "services/PopularAccessoriesCache.h"
#include "services/PopularAccessoriesService.h"
#include "services/ServicePriceService.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

// Only the id and the model matter to grouping. Both are read as UTF-8, so byte escapes can spell
// characters outside ASCII.
ServicePrice priceFor(const char* model, const char* id) {
    return ServicePrice{QString::fromUtf8(id), {}, QString::fromUtf8(model), {}, 0, 0, {}, {}};
}

} // namespace

TEST(ServicePriceServiceTest, GroupsByExactModelInListOrderSortedByCodePoint) {
    // The last two models tell code point order from UTF-16 order. U+1F4F1 is stored as a
    // surrogate pair starting with 0xD83D, which is below 0xFF21, so comparing UTF-16 units would
    // put it before U+FF21; by code point it comes last.
    const QList<ServicePrice> prices{priceFor("B", "1"),
                                     priceFor("a", "2"),
                                     priceFor("A", "3"),
                                     priceFor("B", "4"),
                                     priceFor("\xF0\x9F\x93\xB1", "5"), // U+1F4F1
                                     priceFor("\xEF\xBC\xA1", "6")};    // U+FF21
    const auto groups = ServicePriceService::groupByModel(prices);
    QStringList order;
    for (const auto& group : groups) {
        QStringList ids;
        for (const auto& price : group.prices) {
            ids << price.id;
        }
        // Folding each group into text such as "B:1,4" checks the order of the groups, the model
        // and the order of prices within a group in one comparison.
        order << group.model + QLatin1Char(':') + ids.join(QLatin1Char(','));
    }
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("A:3"), QStringLiteral("B:1,4"), QStringLiteral("a:2"),
                           QString::fromUtf8("\xEF\xBC\xA1:6"), QString::fromUtf8("\xF0\x9F\x93\xB1:5")}));

    const auto byModel = ServicePriceService::groupPricesByModel(prices);
    // Six prices but five models, since "B" occurs twice; "a" and "A" stay separate.
    EXPECT_EQ(byModel.size(), 5);
    EXPECT_EQ(byModel.value(QStringLiteral("B")).size(), 2);
    EXPECT_TRUE(ServicePriceService::groupPricesByModel({}).isEmpty());
}

TEST(StagedServicesTest, StagedSourcesAnswerAtOnceWithoutData) {
    bool called = false;
    ServicePriceService::shared().servicePrices(QStringLiteral("se"), [&](const auto& result) {
        called = true;
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().description(), QStringLiteral("Not available in this version."));
    });
    // No event loop has run, so this holds only if the callback ran inside the call.
    EXPECT_TRUE(called);

    const auto accessories = PopularAccessoriesService::shared().popularAccessories(QStringLiteral("iPhone"),
                                                                                    QStringLiteral("Cases"));
    // Checked first because result() would block on a future that is not finished.
    ASSERT_TRUE(accessories.isFinished());
    EXPECT_FALSE(accessories.result().has_value());

    EXPECT_TRUE(DistributorStockService::shared().distributorStock(QStringLiteral("MX0K2")).isEmpty());
}

TEST(PopularAccessoriesCacheTest, EntriesExpireAfterTheirLifetimeAndClearAllKeepsTheLoadingKeys) {
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // The cache reads the time through this function, so the test can move now forward instead of
    // sleeping.
    PopularAccessoriesCache cache([&now] { return now; });
    cache.storeAvailability(QStringLiteral("se"), {QStringLiteral("A1")});
    cache.storeAccessories(QStringLiteral("se-iPhone"),
                           {PopularAccessoryItem{QStringLiteral("C1"), {}, {}, {}, 2}});
    cache.storeDetails(QStringLiteral("C1"), AccessoryInfo{*Decimal::parse(std::string_view("9.99")), 3, 1});
    ASSERT_TRUE(cache.beginLoadingAvailability(QStringLiteral("dk")));
    // The first call claims the key and the second is refused while that load is under way, so two
    // callers do not load the same key.
    EXPECT_FALSE(cache.beginLoadingAvailability(QStringLiteral("dk")));
    ASSERT_TRUE(cache.beginLoadingAccessories(QStringLiteral("dk-iPad")));

    now = now.addSecs(299);
    EXPECT_EQ(cache.availability(QStringLiteral("se")), QSet<QString>{QStringLiteral("A1")});
    EXPECT_EQ(cache.details(QStringLiteral("C1"))->stock, 3);
    // This brings the age to exactly 300 seconds. An entry still counts at 299 and is gone at 300,
    // so the limit itself is outside the lifetime.
    now = now.addSecs(1);
    EXPECT_FALSE(cache.accessories(QStringLiteral("se-iPhone")).has_value());

    cache.clearAll();
    // Keys that are being loaded do not count as content, so the cache is empty although two loads
    // are still marked below.
    EXPECT_TRUE(cache.isEmpty());
    EXPECT_TRUE(cache.isLoadingAvailability(QStringLiteral("dk")));
    EXPECT_TRUE(cache.isLoadingAccessories(QStringLiteral("dk-iPad")));
}

TEST(DaysBetweenTest, CountsWholeWallClockDays) {
    const QTimeZone zone("Europe/Stockholm");
    ASSERT_TRUE(zone.isValid());
    const auto at = [&zone](int y, int m, int d, int h) {
        return QDateTime(QDate(y, m, d), QTime(h, 0), zone);
    };
    struct Case {
        QDateTime from, to;
        std::int64_t days;
    };
    // Days are cut towards zero in both directions, so 36 hours give 1 or -1, and crossing
    // midnight alone gives 0. The wall clock decides, not elapsed hours: noon to noon is a day
    // even when it lasts 23 hours. A null end time gives 0.
    const Case cases[] = {
        {at(2026, 1, 10, 12), at(2026, 1, 12, 0), 1},  // 36 hours later
        {at(2026, 1, 12, 0), at(2026, 1, 10, 12), -1}, // 36 hours earlier
        {at(2026, 1, 10, 23), at(2026, 1, 11, 1), 0},  // across midnight, two hours
        {at(2026, 1, 11, 1), at(2026, 1, 10, 23), 0},
        {at(2026, 3, 28, 12), at(2026, 3, 29, 12), 1},   // a 23-hour day (clocks go forward on the 29th)
        {at(2026, 10, 24, 12), at(2026, 10, 25, 11), 0}, // 24 hours of a 25-hour day are not a whole day
        {at(2026, 10, 24, 12), at(2026, 10, 25, 12), 1},
        {at(2026, 5, 1, 8), QDateTime(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " -> " +
                     c.to.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(daysBetween(c.from, c.to, zone), c.days);
    }
}

TEST(DaysBetweenTest, FollowsTheProcessTimeZone) {
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // 2026-03-08 is a 23-hour day in New York: noon to noon is one day on the wall clock, 23 hours.
    const QDateTime from = QDateTime::fromString(QStringLiteral("2026-03-07T17:00:00Z"), Qt::ISODate);
    // Noon is 17:00 UTC on the 7th and 16:00 UTC on the 8th, because New York's offset goes from
    // five to four hours. Counted in UTC the result would be 0.
    const QDateTime to = QDateTime::fromString(QStringLiteral("2026-03-08T16:00:00Z"), Qt::ISODate);
    const std::int64_t days = daysBetween(from, to);
    // The zone is put back before the expectation, so later tests see the old setting whatever the
    // result. A null value means TZ was not set, so it is removed again.
    if (savedZone.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", savedZone);
    }
    EXPECT_EQ(days, 1);
}
