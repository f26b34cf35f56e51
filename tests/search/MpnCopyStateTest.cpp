/*
 * Checks the short-lived "copied" confirmation that MpnCopyState keeps for each list line. Marking
 * a line emits a change signal and starts a delay of one second, after which the entry goes and
 * the signal is emitted again. The tests use real time, so the event loop must run for a reset to
 * happen.
 */
#include "search/MpnCopyState.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivora;

TEST(MpnCopyStateTest, ConfirmationShowsForOneSecondPerLine) {
    MpnCopyState state;
    QSignalSpy changed(&state, &MpnCopyState::changed);
    QElapsedTimer clock;
    clock.start();
    state.markCopied(QStringLiteral("prod_A1_3"), QStringLiteral("A1"));

    EXPECT_TRUE(state.isShowingConfirmation(QStringLiteral("prod_A1_3"), QStringLiteral("A1")));
    // Another line showing the same code is not confirmed.
    EXPECT_FALSE(state.isShowingConfirmation(QStringLiteral("prod_A1_9"), QStringLiteral("A1")));
    EXPECT_FALSE(state.isShowingConfirmation(QStringLiteral("prod_A1_3"), QStringLiteral("B2")));
    // One signal so far, from the marking. The reset must be the second, which the count further
    // down relies on.
    ASSERT_EQ(changed.count(), 1);

    QTest::qWait(800);
    EXPECT_TRUE(state.copiedMpn(QStringLiteral("prod_A1_3")).has_value()) << "ended early";
    // The wait sees only signals emitted after it starts, so the reset must not have happened
    // during the first 800 ms; the check before it makes sure of that.
    ASSERT_TRUE(changed.wait(1000));
    // The clock started before the marking, so it covers the whole delay, with 10 ms of tolerance.
    EXPECT_GE(clock.elapsed(), 990);
    EXPECT_FALSE(state.copiedMpn(QStringLiteral("prod_A1_3")).has_value());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("prod_A1_3"));
}

TEST(MpnCopyStateTest, RebuiltListKeepsOnlyLinesThatStayAndAGoneStateGetsNoReset) {
    auto* state = new MpnCopyState;
    state->markCopied(QStringLiteral("prod_A1_1"), QStringLiteral("A1"));
    state->markCopied(QStringLiteral("prod_B2_2"), QStringLiteral("B2"));
    // The predicate names the lines to keep; entries it rejects lose their confirmation at once,
    // without waiting for the reset.
    state->prune([](const QString& id) { return id == QLatin1String("prod_B2_2"); });
    EXPECT_FALSE(state->copiedMpn(QStringLiteral("prod_A1_1")).has_value());
    EXPECT_EQ(state->copiedMpn(QStringLiteral("prod_B2_2")), QStringLiteral("B2"));

    // The pending resets are bound to the state object: deleting it cancels them.
    delete state;
    // Longer than the one-second delay, so a reset that had outlived the object would run here and
    // touch freed memory.
    QTest::qWait(1100);
    SUCCEED();
}
