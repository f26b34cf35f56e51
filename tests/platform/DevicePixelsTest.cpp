#include "platform/DevicePixels.h"

#include <gtest/gtest.h>
#include <vector>

namespace tivora {
namespace {

// Qt keeps each screen's top-left corner and scales the rest about it; the monitor's device pixels
// must land where Qt places the program's windows.
TEST(DevicePixelsTest, DevicePixelsMapOntoTheScaledScreenThatHoldsThem) {
    using DevicePixels::Screen;
    const std::vector<Screen> single{{QRect(0, 0, 960, 540), 2.0}}; // a 1920 × 1080 screen at scale 2
    const std::vector<Screen> unscaled{{QRect(0, 0, 1366, 768), 1.0}};
    // Two screens side by side: 2560 × 1440 at scale 2, then 1920 × 1080 at 1.5 (native x from 2560).
    const std::vector<Screen> pair{{QRect(0, 0, 1280, 720), 2.0}, {QRect(2560, 0, 1280, 720), 1.5}};
    struct Case {
        const char* name;
        const std::vector<Screen>* screens;
        QPoint native;
        QPoint expected;
    };
    const Case cases[] = {
        {"unscaled stays", &unscaled, QPoint(700, 500), QPoint(700, 500)},
        {"scale 2 halves", &single, QPoint(1500, 600), QPoint(750, 300)},
        {"last device pixel stays on the screen", &single, QPoint(1919, 1079), QPoint(959, 539)},
        {"origin stays", &single, QPoint(0, 0), QPoint(0, 0)},
        {"first of two screens", &pair, QPoint(2000, 1000), QPoint(1000, 500)},
        {"second screen scales about its own corner", &pair, QPoint(2560 + 300, 150),
         QPoint(2560 + 200, 100)},
        {"outside every screen: the first one's scale", &single, QPoint(-20, 40), QPoint(-10, 20)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DevicePixels::toDeviceIndependent(c.native, *c.screens), c.expected) << c.name;
    }
    EXPECT_EQ(DevicePixels::toDeviceIndependent(QPoint(5, 7), {}), QPoint(5, 7));
    EXPECT_EQ(single.front().nativeGeometry(), QRect(0, 0, 1920, 1080));
}

} // namespace
} // namespace tivora
