/*
 * Takes the accessories popover state through loading, cancelling, copying a code and formatting
 * its texts. Answers come either from the staged service or from a promise the test holds, and
 * they reach the state only when the event loop gets a turn. The resets of a copied code run on a
 * hand-moved clock, so their timing needs no real waiting. Sources, clocks and log captures are
 * declared before the state that uses them, because their callbacks point back into them.
 */
#include "details/PopularAccessoriesState.h"

#include "platform/Log.h"
#include "services/PopularAccessoriesService.h"

#include <QCoreApplication>
#include <QPromise>
#include <gtest/gtest.h>
#include <memory>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

// A main-queue stand-in with its own clock: actions run when the test moves the clock past their time.
class FakeClock {
public:
    // The returned function keeps a pointer to this clock, so the clock must outlive its use.
    // Scheduling only stores the action; nothing runs before advance().
    PopularAccessoriesState::Scheduler scheduler() {
        return [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
            m_pending.push_back({m_now + delay, context, std::move(action)});
        };
    }
    // Runs the due actions in the order they were scheduled, not sorted by due time. An action due
    // exactly at the new time runs too.
    void advance(std::chrono::milliseconds by) {
        m_now += by;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->due <= m_now) {
                // The action and the state of its context are taken out first, because erase()
                // destroys the entry. Erasing before the call also means an action can run only
                // once.
                auto action = std::move(it->action);
                const bool alive = !it->context.isNull();
                it = m_pending.erase(it);
                if (alive) {
                    action();
                }
            } else {
                ++it;
            }
        }
    }

private:
    struct Pending {
        std::chrono::milliseconds due;
        // Turns null when the context object is destroyed; advance() then drops the action instead
        // of calling into a dead object.
        QPointer<QObject> context;
        std::function<void()> action;
    };
    std::chrono::milliseconds m_now{0};
    std::vector<Pending> m_pending;
};

PopularAccessoryItem item(const char* code) {
    return PopularAccessoryItem{QString::fromLatin1(code), QStringLiteral("Case"),
                                QStringLiteral("Accessories"), QStringLiteral("Cases"), 12};
}

// A source whose answer the test gives when it likes.
struct ControlledSource {
    // Replaced on each request, so answer() always completes the latest one. It is null until the
    // source has been called.
    std::shared_ptr<QPromise<PopularAccessoriesState::Result>> promise;
    QStringList asked;
    PopularAccessoriesState::Source source() {
        return [this](const QString& parent, const QString& sub) {
            asked << parent + QLatin1Char('|') + sub;
            promise = std::make_shared<QPromise<PopularAccessoriesState::Result>>();
            // Marks the future as running before it is handed out, so the state receives a request
            // that is still open.
            promise->start();
            return promise->future();
        };
    }
    void answer(PopularAccessoriesState::Result result) {
        // The result must go in before finish(), since a finished future takes no more results.
        promise->addResult(std::move(result));
        promise->finish();
    }
};

// Collects log lines for as long as it lives. The sink captures this object, so the destructor has
// to replace it, or later log calls would write into a destroyed list.
class LogCapture {
public:
    LogCapture() {
        Log::setSink([this](const QString& line) { lines << line; });
    }
    ~LogCapture() { Log::setSink({}); }
    QStringList lines;
};

const QString cancelledLine = QStringLiteral("🚫 [PopularAccessoriesPopover] Task cancelled - view dismissed");

} // namespace

TEST(PopularAccessoriesStateTest, TheStagedServiceEndsInTheUnavailableErrorInALaterTurn) {
    PopularAccessoriesState state(QStringLiteral("se"), QStringLiteral("iPhone"), QStringLiteral("Cases"),
                                  QStringLiteral("Lund"),
                                  PopularAccessoriesState::sourceFor(PopularAccessoriesService::shared()));
    EXPECT_EQ(state.content(), PopularAccessoriesState::Content::loading); // from construction on
    state.loadAccessories();
    EXPECT_EQ(state.content(), PopularAccessoriesState::Content::loading);
    // The answer is delivered in this turn. The check before it shows that the load itself does
    // not change the content, even though the service needs no waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(state.content(), PopularAccessoriesState::Content::error);
    EXPECT_EQ(state.error(), QStringLiteral("Not available in this version."));
}

TEST(PopularAccessoriesStateTest, LoadOutcomesAndCancellation) {
    FakeClock clock;
    {
        ControlledSource source;
        PopularAccessoriesState state({}, QStringLiteral("Mac"), QStringLiteral("Cables"), {},
                                      source.source(), clock.scheduler());
        state.loadAccessories();
        EXPECT_EQ(source.asked, QStringList{QStringLiteral("Mac|Cables")});
        source.answer(QList<PopularAccessoryItem>{item("A"), item("B")});
        QCoreApplication::processEvents();
        EXPECT_EQ(state.content(), PopularAccessoriesState::Content::list);
        EXPECT_EQ(state.accessories().size(), 2);
    }
    {
        ControlledSource source;
        PopularAccessoriesState state({}, {}, {}, {}, source.source(), clock.scheduler());
        state.loadAccessories();
        source.answer(QList<PopularAccessoryItem>{});
        QCoreApplication::processEvents();
        EXPECT_EQ(state.content(), PopularAccessoriesState::Content::empty);
    }
    {
        // Closed while the request runs: the request is cancelled, the line printed, nothing changes.
        LogCapture log;
        ControlledSource source;
        PopularAccessoriesState state({}, {}, {}, {}, source.source(), clock.scheduler());
        state.loadAccessories();
        QCoreApplication::processEvents();
        state.cancel();
        // The cancel travels from the state's future to the promise, where the source can see it.
        EXPECT_TRUE(source.promise->isCanceled());
        // A failure that was still handled would turn the content into an error, so staying at
        // loading shows that it was dropped.
        source.answer(makeUnexpected(QStringLiteral("offline")));
        QCoreApplication::processEvents();
        EXPECT_EQ(state.content(), PopularAccessoriesState::Content::loading);
        EXPECT_EQ(log.lines, QStringList{cancelledLine});
    }
    {
        // The answer is already there but not yet handled when the popover closes: dropped silently.
        LogCapture log;
        PopularAccessoriesState state({}, {}, {}, {},
                                      PopularAccessoriesState::sourceFor(PopularAccessoriesService::shared()),
                                      clock.scheduler());
        state.loadAccessories();
        state.cancel();
        QCoreApplication::processEvents();
        EXPECT_EQ(state.content(), PopularAccessoriesState::Content::loading);
        EXPECT_TRUE(log.lines.isEmpty());
    }
    {
        // The popover is gone before the answer.
        ControlledSource source;
        // Held by pointer so that the test can destroy the state while the request is open. There
        // is nothing left to compare afterwards: the answer must simply arrive without touching
        // the destroyed state.
        auto state = std::make_unique<PopularAccessoriesState>(QString(), QString(), QString(), QString(),
                                                               source.source(), clock.scheduler());
        state->loadAccessories();
        state.reset();
        source.answer(QList<PopularAccessoryItem>{item("A")});
        QCoreApplication::processEvents();
    }
}

TEST(PopularAccessoriesStateTest, ALaterCopyEndsWhenTheEarlierResetRuns) {
    FakeClock clock;
    PopularAccessoriesState state({}, {}, {}, {}, {}, clock.scheduler());
    // On the clock, A is copied at 0 ms and B at 500 ms, and A's reset at 1000 ms ends B after
    // half its time. C, copied at 1000 ms, ends at 1500 ms with B's reset. A reset clears whatever
    // code is shown, not just the one it was started for.
    state.copyProductCode(QStringLiteral("A"));
    EXPECT_EQ(state.copiedCode(), QStringLiteral("A"));
    clock.advance(500ms);
    state.copyProductCode(QStringLiteral("B"));
    EXPECT_EQ(state.copiedCode(), QStringLiteral("B"));
    clock.advance(499ms);
    EXPECT_EQ(state.copiedCode(), QStringLiteral("B"));
    clock.advance(1ms); // A's reset, 1.0 s after A's click
    EXPECT_EQ(state.copiedCode(), std::nullopt);
    state.copyProductCode(QStringLiteral("C"));
    clock.advance(500ms); // B's reset clears C too
    EXPECT_EQ(state.copiedCode(), std::nullopt);
}

TEST(PopularAccessoriesStateTest, TextsAndSizes) {
    PopularAccessoriesState none({}, {}, {}, {}, {});
    EXPECT_EQ(none.subtitle(), QStringLiteral(" - "));
    // Data holding placeholders is written as it stands.
    PopularAccessoriesState odd({}, QStringLiteral("%2 Mac"), QStringLiteral("100%"), {}, {});
    // Filling "%1 - %2" with chained arg() calls would replace the "%2" inside the data as well
    // and give "100% Mac - 100%". The category path below guards against the same mix-up with both
    // placeholders swapped.
    EXPECT_EQ(odd.subtitle(), QStringLiteral("%2 Mac - 100%"));
    PopularAccessoryItem path = item("X");
    path.parent_category = QStringLiteral("%2");
    path.sub_category = QStringLiteral("%1");
    EXPECT_EQ(PopularAccessoriesState::categoryPath(path), QStringLiteral("%2 / %1"));

    AccessoryInfo info{*Decimal::parse(QStringLiteral("249.50")), 3, 3};
    // The two equal figures of 3 must leave nothing available.
    EXPECT_EQ(PopularAccessoriesState::available(info), 0);
    EXPECT_EQ(PopularAccessoriesState::priceText(info), info.priceVAT.toString() + QStringLiteral(" kr"));

    struct Case {
        qsizetype count;
        int content;
        int height;
    };
    // Two rows raise a content height of 100 to 160, keep 220 and cut 900 to 300. Four rows raise
    // 280 to 300, so the lower bound grows with the row count while 300 stays the cap. No rows and
    // no content give 0.
    for (const Case& c : {Case{2, 100, 160}, Case{2, 220, 220}, Case{2, 900, 300}, Case{4, 280, 300},
                          Case{4, 1000, 300}, Case{0, 0, 0}}) {
        EXPECT_EQ(PopularAccessoriesState::listHeight(c.count, c.content), c.height)
            << c.count << " " << c.content;
    }
}
