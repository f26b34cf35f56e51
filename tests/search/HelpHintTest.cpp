#include "search/HelpHint.h"

#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivora;
using std::chrono::milliseconds;

TEST(HelpHintTest, PulsesFiveReversingPassesForTenSecondsUntilTheHelpIsSeen) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.conf")));
    milliseconds now{50'000};
    HelpHint hint(defaults, [&] { return now; });
    EXPECT_FALSE(hint.isAnimatingHelp());
    hint.checkHelpHint();
    EXPECT_FALSE(hint.hasSeenHelp());

    struct Sample {
        int atMs;
        double progress;
        bool animating;
        double accent; // how far the symbol is tinted
    };
    // Five passes, the last held; at 10 s the pulse ends and eases away over 0.35 s.
    const Sample samples[] = {
        {0, 0.0, true, 1},         {500, 0.5, true, 1},       {1000, 1.0, true, 1},
        {1500, 0.5, true, 1},      {2000, 0.0, true, 1},      {4999, 1.0, true, 1},
        {5000, 1.0, true, 1},      {9999, 1.0, true, 1},      {10'000, 1.0, false, 1},
        {10'175, 0.5, false, 0.5}, {10'349, 0.0, false, 0.0}, {10'350, 0.0, false, 0},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.atMs);
        now = milliseconds(50'000 + s.atMs);
        EXPECT_NEAR(hint.pulseProgress(), s.progress, 0.01);
        EXPECT_EQ(hint.isAnimatingHelp(), s.animating);
        EXPECT_NEAR(hint.accentAmount(), s.accent, 0.01);
        EXPECT_EQ(hint.isPulseVisible(), s.atMs < 10'350);
    }

    // Displayed again before the help was opened: it pulses again.
    hint.checkHelpHint();
    EXPECT_TRUE(hint.isAnimatingHelp());

    hint.showHelp();
    EXPECT_TRUE(hint.showHelpPopover());
    EXPECT_TRUE(hint.isAnimatingHelp()); // a running pulse goes on to its end
    EXPECT_TRUE(defaults.value(QStringLiteral("hasSeenHelpButton")).toBool());

    now += milliseconds(20'000);
    HelpHint nextDisplay(defaults, [&] { return now; });
    nextDisplay.checkHelpHint();
    EXPECT_TRUE(nextDisplay.hasSeenHelp());
    EXPECT_FALSE(nextDisplay.isAnimatingHelp());
}
