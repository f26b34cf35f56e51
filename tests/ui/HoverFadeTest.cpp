#include "ui/HoverFade.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tivora {
namespace {

using std::chrono::milliseconds;

TEST(HoverFadeTest, TheRowUnderThePointerFadesInAndTheOneLeftFadesOut) {
    milliseconds now{1'000};
    HoverFade fade([&now] { return now; });
    EXPECT_EQ(fade.amount(QStringLiteral("Lund")), 0);

    fade.setHovered(QStringLiteral("Lund"));
    struct Sample {
        int atMs;
        double lund;
    };
    // Ease-in-out over 0.15 s: slow at both ends, half way at the middle.
    for (const Sample& s : {Sample{0, 0.0}, Sample{30, 0.08}, Sample{75, 0.5}, Sample{120, 0.92},
                            Sample{150, 1.0}, Sample{400, 1.0}}) {
        SCOPED_TRACE(s.atMs);
        now = milliseconds(1'000 + s.atMs);
        EXPECT_NEAR(fade.amount(QStringLiteral("Lund")), s.lund, 0.01);
        EXPECT_EQ(fade.isFading(), s.atMs < 150);
    }

    // The pointer moves on half way through: the first row fades out from where it was.
    fade.setHovered(QStringLiteral("Umeå"));
    now += milliseconds(75);
    EXPECT_NEAR(fade.amount(QStringLiteral("Lund")), 0.5, 0.01);
    EXPECT_NEAR(fade.amount(QStringLiteral("Umeå")), 0.5, 0.01);
    fade.setHovered(QStringLiteral("Lund"));
    EXPECT_NEAR(fade.amount(QStringLiteral("Lund")), 0.5, 0.01) << "no jump when it comes back";
    now += milliseconds(150);
    EXPECT_NEAR(fade.amount(QStringLiteral("Lund")), 1.0, 0.01);
    EXPECT_NEAR(fade.amount(QStringLiteral("Umeå")), 0.0, 0.01);

    fade.setHovered(std::nullopt);
    now += milliseconds(150);
    EXPECT_EQ(fade.amount(QStringLiteral("Lund")), 0);
    EXPECT_FALSE(fade.isFading());
}

TEST(HoverFadeTest, RepaintsEachFrameWhileFadingThenStops) {
    // The clock stands still until the test moves it, so the frames come however busy the machine is.
    milliseconds now{1'000};
    HoverFade fade([&now] { return now; });
    QSignalSpy frames(&fade, &HoverFade::changed);
    fade.setHovered(QStringLiteral("Lund"));
    EXPECT_EQ(frames.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 4; }, 5000)) << "no frames while fading";
    EXPECT_TRUE(fade.isFading());

    now += HoverFade::duration;
    EXPECT_FALSE(fade.isFading());
    EXPECT_EQ(fade.amount(QStringLiteral("Lund")), 1.0);
    // One last frame draws the end of the fade; then the frames stop.
    const auto count = frames.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() > count; }, 5000));
    const auto last = frames.size();
    QTest::qWait(100);
    EXPECT_EQ(frames.size(), last) << "no frames once the fade is over";
}

} // namespace
} // namespace tivora
