/*
 * Checks how the service delivers names: the completion runs later, on the main thread, and not at
 * all once its context object is gone. Each call gets a completion that records into a local
 * Delivery, and the tests then run the event loop until the expected ones have arrived.
 */
#include "financing/FinancingService.h"

#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QtConcurrent>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace tivora;

namespace {

// An empty result means the completion has not run; a failure that was delivered is a filled
// result holding an error.
struct Delivery {
    std::optional<FinancingService::NamesResult> result;
    bool onMainThread = false;
};

// The completion keeps a reference, so the Delivery must outlive any call that may still arrive.
FinancingService::NamesCompletion recordInto(Delivery& delivery) {
    return [&delivery](FinancingService::NamesResult result) {
        delivery.result = std::move(result);
        delivery.onMainThread = MainQueue::isMainThread();
    };
}

} // namespace

TEST(FinancingServiceTest, NameLoadersFailLaterOnTheMainThreadWithoutARequest) {
    auto& service = FinancingService::shared();
    Delivery partners;
    Delivery offers;
    Delivery fromWorker;
    service.fetchPartners(QStringLiteral("se"), nullptr, recordInto(partners));
    service.fetchOffers(QString(), QStringLiteral("?"), nullptr, recordInto(offers));
    // Waiting for the worker does not run the main event loop, so the checks that follow still see
    // the moment before delivery. It also keeps the captured locals valid while the worker uses
    // them.
    QtConcurrent::run([&] {
        service.fetchPartners(QStringLiteral("no"), nullptr, recordInto(fromWorker));
    }).waitForFinished();
    EXPECT_FALSE(partners.result.has_value()) << "the failure must not arrive before the call returns";
    EXPECT_FALSE(offers.result.has_value());

    QTRY_VERIFY_WITH_TIMEOUT(partners.result && offers.result && fromWorker.result, 5000);
    for (const Delivery* delivery : {&partners, &offers, &fromWorker}) {
        ASSERT_FALSE(delivery->result->has_value());
        EXPECT_EQ(delivery->result->error(), Features::Unavailable());
        EXPECT_EQ(delivery->result->error().description(), QStringLiteral("Not available in this version."));
        EXPECT_TRUE(delivery->onMainThread);
    }
}

TEST(FinancingServiceTest, NoDeliveryToAScreenThatWentAway) {
    auto context = std::make_unique<QObject>();
    Delivery gone;
    Delivery kept;
    FinancingService::shared().fetchOffers(QStringLiteral("P"), QStringLiteral("se"), context.get(),
                                           recordInto(gone));
    FinancingService::shared().fetchOffers(QStringLiteral("P"), QStringLiteral("se"), nullptr,
                                           recordInto(kept));
    // Destroyed before the event loop has run, so the first request is still undelivered at this
    // point.
    context.reset();
    // The second request was made later. Its arrival shows that the loop has had time to deliver,
    // which gives meaning to the first one staying empty.
    QTRY_VERIFY_WITH_TIMEOUT(kept.result.has_value(), 5000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(gone.result.has_value());
}
