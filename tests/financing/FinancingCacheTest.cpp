/*
 * Exercises an in-memory store of financing rows, name lists and plan products: exact lookups,
 * dropping one tenant's lists, clearing everything, and use from several threads. Partner lists
 * are keyed by the tenant id alone and offer lists by tenant, hyphen and partner, so forgetting a
 * tenant depends on where its prefix ends. Most tests fill a cache of their own. One test looks at
 * the process-wide instance and expects it to have no price factors, so a test that stores some
 * there in the same process would break it.
 */
#include "financing/FinancingCache.h"

#include <QThread>
#include <QtConcurrent>
#include <atomic>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

// The description stays optional so that a row without one can be told apart from a missing row in
// the lookup test. The names are read as UTF-8 because one of them contains å.
FinancingOfferInfo offerRow(const char* partner, const char* offer, std::optional<QString> description) {
    FinancingOfferInfo row;
    row.financing_partner = QString::fromUtf8(partner);
    row.offer = QString::fromUtf8(offer);
    row.description = std::move(description);
    return row;
}

// The timestamp is fixed, so two calls with the same name compare equal and an expectation can
// rebuild the entry it stored.
FinancingCache::CachedOffers offers(const char* name) {
    return {{QString::fromUtf8(name)}, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)};
}

} // namespace

TEST(FinancingCacheTest, OfferDescriptionComesFromTheFirstExactMatch) {
    FinancingCache cache;
    EXPECT_FALSE(cache.offerDescription(QStringLiteral("Nordkredit"), QStringLiteral("Flex")).has_value());
    // The order of the rows matters. For Nordkredit and Flex, the lower-case row comes first and
    // must be passed over, then the row without a description must end the search before the later
    // one is reached.
    cache.storeOfferInfo({
        offerRow("Nordkredit", "Fast", QStringLiteral("Fixed rate")),
        offerRow("nordkredit", "Flex", QStringLiteral("lower-case partner")),
        offerRow("Nordkredit", "Flex", std::nullopt),
        offerRow("Nordkredit", "Flex", QStringLiteral("later row")),
        offerRow("Lånbolaget", "Flex", QStringLiteral("Rente 0 %")),
    });
    EXPECT_EQ(cache.offerDescription(QStringLiteral("Nordkredit"), QStringLiteral("Fast")),
              QStringLiteral("Fixed rate"));
    EXPECT_FALSE(cache.offerDescription(QStringLiteral("Nordkredit"), QStringLiteral("Flex")).has_value())
        << "the first matching row has no description, so the later one is not consulted";
    EXPECT_FALSE(cache.offerDescription(QStringLiteral("Nordkredit"), QStringLiteral("Other")).has_value());
    EXPECT_FALSE(cache.offerDescription(QStringLiteral("NORDKREDIT"), QStringLiteral("Fast")).has_value());
    EXPECT_EQ(cache.offerDescription(QStringLiteral("Lånbolaget"), QStringLiteral("Flex")),
              QStringLiteral("Rente 0 %"));
}

TEST(FinancingCacheTest, ForgettingATenantDropsOnlyItsOwnNameLists) {
    FinancingCache cache;
    // Only se-Nordkredit and se- belong to tenant se. The others come close in different ways:
    // sex- shares the first letters, se lacks the hyphen, SE- differs in case, and no-se-x has the
    // prefix in the middle. A test for the bare text "se" would drop too much.
    for (const char* key :
         {"se-Nordkredit", "se-", "sex-Nordkredit", "se", "SE-Nordkredit", "no-se-x", "dk-A"}) {
        cache.storeOffers(QString::fromUtf8(key), offers(key));
    }
    const FinancingCache::CachedPartners partners{{QStringLiteral("Nordkredit")}, QDateTime()};
    cache.storePartners(QStringLiteral("se"), partners);
    cache.storePartners(QStringLiteral("sex"), partners);

    cache.forgetPartnerList(QStringLiteral("se"));
    cache.forgetOfferLists(QStringLiteral("se"));

    EXPECT_FALSE(cache.cachedPartners(QStringLiteral("se")).has_value());
    EXPECT_EQ(cache.cachedPartners(QStringLiteral("sex")), partners);
    const auto remaining = cache.cachedOffers();
    // The keys are expected in ascending order, where capitals sort before lower-case letters, so
    // SE-Nordkredit leads.
    EXPECT_EQ(remaining.keys(),
              (QStringList{QStringLiteral("SE-Nordkredit"), QStringLiteral("dk-A"), QStringLiteral("no-se-x"),
                           QStringLiteral("se"), QStringLiteral("sex-Nordkredit")}));
    EXPECT_EQ(remaining.value(QStringLiteral("sex-Nordkredit")), offers("sex-Nordkredit"));

    // A tenant without lists leaves everything as it is.
    cache.forgetPartnerList(QStringLiteral("fi"));
    cache.forgetOfferLists(QStringLiteral("fi"));
    EXPECT_EQ(cache.cachedOffers(), remaining);
    EXPECT_TRUE(cache.cachedPartners(QStringLiteral("sex")).has_value());

    // The hyphen is part of the comparison here too: sex-a begins with se but belongs to another
    // tenant.
    EXPECT_TRUE(FinancingCache::isOtherTenantOfferKey(QStringLiteral("sex-a"), QStringLiteral("se")));
    EXPECT_FALSE(FinancingCache::isOtherTenantOfferKey(QStringLiteral("se-a"), QStringLiteral("se")));
}

TEST(FinancingCacheTest, ClearAllEmptiesEverythingButKeepsTheTimeToLive) {
    FinancingCache cache;
    FinancingPriceFactor factor;
    factor.id = 1;
    cache.storePriceFactors({factor});
    FinancingResidualValue residual;
    residual.id = 2;
    cache.storeResidualValues({residual});
    cache.storeOfferInfo({offerRow("P", "O", QStringLiteral("d"))});
    cache.storeProtexaProduct({QStringLiteral("PX-1"), Decimal::fromInteger(600), std::nullopt});
    cache.storeProtexaMatch(QStringLiteral("Laptop-MacBook"), QStringLiteral("PX-1"));
    cache.storePartners(QStringLiteral("se"), {{QStringLiteral("P")}, QDateTime()});
    cache.storeOffers(QStringLiteral("se-P"), offers("O"));
    // These reads come before the clearing to show that the stores took effect; otherwise the
    // empty results below would prove nothing.
    EXPECT_EQ(cache.priceFactors().size(), 1);
    EXPECT_EQ(cache.protexaMatch(QStringLiteral("Laptop-MacBook")), QStringLiteral("PX-1"));
    EXPECT_EQ(cache.protexaProduct(QStringLiteral("PX-1"))->before_tax_price, Decimal::fromInteger(600));

    // Taken before clearAll, so its size at the end shows whether clearing reaches into lists
    // already handed out.
    const auto copy = cache.priceFactors();
    cache.clearAll();

    EXPECT_TRUE(cache.priceFactors().isEmpty());
    EXPECT_TRUE(cache.residualValues().isEmpty());
    EXPECT_FALSE(cache.offerDescription(QStringLiteral("P"), QStringLiteral("O")).has_value());
    EXPECT_FALSE(cache.protexaMatch(QStringLiteral("Laptop-MacBook")).has_value());
    EXPECT_FALSE(cache.protexaProduct(QStringLiteral("PX-1")).has_value());
    EXPECT_FALSE(cache.cachedPartners(QStringLiteral("se")).has_value());
    EXPECT_TRUE(cache.cachedOffers().isEmpty());
    EXPECT_EQ(cache.cacheTTL(), 86400);
    EXPECT_EQ(copy.size(), 1) << "readers hold copies, not views into the cache";
}

TEST(FinancingCacheTest, SharedCacheIsOneObjectForEveryThread) {
    // result() blocks until the pool thread has finished, so the pointer is ready to compare with
    // this thread's address.
    FinancingCache* fromWorker = QtConcurrent::run([] { return &FinancingCache::shared(); }).result();
    EXPECT_EQ(fromWorker, &FinancingCache::shared());
    EXPECT_TRUE(FinancingCache::shared().priceFactors().isEmpty()) << "nothing fills it in this version";
}

TEST(FinancingCacheTest, ConcurrentReadersSeeWholeListsWhileOthersStoreAndClear) {
    FinancingCache cache;
    // Distinct ids make a truncated or mixed list differ from rows, which the readers use to spot
    // a half-finished store.
    QList<FinancingPriceFactor> rows(50);
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].id = i;
    }
    // Both readers may set this at the same time, so it has to be atomic; a plain bool would
    // itself be a data race.
    std::atomic<bool> partial = false;
    QList<QFuture<void>> work;
    work << QtConcurrent::run([&] {
        for (int i = 0; i < 2000; ++i) {
            cache.storePriceFactors(rows);
            cache.storeOffers(QStringLiteral("se-%1").arg(i % 7), offers("O"));
            cache.forgetOfferLists(QStringLiteral("se"));
            cache.clearAll();
        }
    });
    // The overlap depends on the global thread pool. With a single pool thread the tasks run one
    // after another, and the test passes without testing any concurrency.
    for (int reader = 0; reader < 2; ++reader) {
        work << QtConcurrent::run([&] {
            for (int i = 0; i < 2000; ++i) {
                const auto seen = cache.priceFactors();
                // An empty list is a valid sight, since the writer clears the cache in every
                // round. Only a list that is neither empty nor complete counts as an error.
                if (!seen.isEmpty() && seen != rows) {
                    partial = true;
                }
                // The result is dropped on purpose of the call: it reads the offer lists while the
                // writer stores, forgets and clears them.
                cache.cachedOffers();
            }
        });
    }
    // The tasks hold references to cache, rows and partial, so all of them must end before these
    // locals go away and before partial is judged.
    for (auto& future : work) {
        future.waitForFinished();
    }
    EXPECT_FALSE(partial);
}
