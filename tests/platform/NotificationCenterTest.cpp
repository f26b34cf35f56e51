/*
 * Checks that NotificationCenter calls the observers of a name within post() itself, and no longer
 * calls them once they are removed or their context object is gone. The last test covers
 * MainQueue, which brings work from another thread to the main one and drops it if its context has
 * died.
 */
#include "platform/NotificationCenter.h"

#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using tivora::Notification;
using tivora::NotificationCenter;

TEST(NotificationCenterTest, DeliversSynchronouslyByNameInOrderOfRegistration) {
    NotificationCenter center;
    QStringList seen;
    center.addObserver(QStringLiteral("A"), nullptr, [&](const Notification& n) {
        seen << QStringLiteral("first:") + n.object.toString() +
                    n.userInfo.value(QStringLiteral("state")).toString();
    });
    center.addObserver(QStringLiteral("B"), nullptr,
                       [&](const Notification&) { seen << QStringLiteral("other"); });
    center.addObserver(QStringLiteral("A"), nullptr,
                       [&](const Notification&) { seen << QStringLiteral("second"); });
    center.post(QStringLiteral("A"), QStringLiteral("obj"),
                {{QStringLiteral("state"), QStringLiteral("-in")}});
    EXPECT_EQ(seen, (QStringList{QStringLiteral("first:obj-in"), QStringLiteral("second")}));
}

TEST(NotificationCenterTest, ObserverGoesAwayWithItsContextAndOnRemoval) {
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver(QStringLiteral("N"), context.get(), [&](const Notification&) { ++calls; });
    const auto id =
        center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification&) { calls += 10; });
    center.post(QStringLiteral("N"));
    EXPECT_EQ(calls, 11);
    context.reset();
    center.removeObserver(id);
    center.post(QStringLiteral("N"));
    EXPECT_EQ(calls, 11);
}

TEST(NotificationCenterTest, HandlerMayRemoveALaterObserverOfTheSamePost) {
    NotificationCenter center;
    int laterCalls = 0;
    NotificationCenter::ObserverId later = 0;
    // Captures `later` by reference because the id is assigned only afterwards. The second post
    // removes the same id again, which must do no harm.
    center.addObserver(QStringLiteral("N"), nullptr,
                       [&](const Notification&) { center.removeObserver(later); });
    later = center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification&) { ++laterCalls; });
    center.post(QStringLiteral("N"));
    center.post(QStringLiteral("N"));
    EXPECT_EQ(laterCalls, 0);
}

TEST(MainQueueTest, WorkPostedFromAWorkerRunsOnTheMainThreadAfterItsDelay) {
    bool ranOnMain = false;
    bool skipped = true;
    auto context = std::make_unique<QObject>();
    QThread* worker = QThread::create([&] {
        tivora::MainQueue::postAfter(std::chrono::milliseconds(20), [&] {
            ranOnMain = tivora::MainQueue::isMainThread();
            QCoreApplication::quit();
        });
        tivora::MainQueue::post(context.get(), [&] { skipped = false; });
    });
    worker->start();
    // Blocks without running the event loop, so both pieces of work are still queued when the
    // context is destroyed.
    worker->wait();
    context.reset(); // the context-bound work must not run any more
    // Ends the loop with code 1 if the delayed work never arrives; its quit() gives 0.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(skipped);
    delete worker;
}
