/*
 * Checks how colours are derived from a palette. One helper builds a light and a dark palette, and
 * both go through the same calls. Fixed hues are pinned per appearance, while accent and primary
 * must come back as the palette's own highlight and text.
 */
#include "ui/Colors.h"

#include <gtest/gtest.h>

using namespace tivora;
using Name = Colors::Name;

namespace {

QPalette paletteWith(QColor window, QColor text, QColor highlight) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Highlight, highlight);
    return palette;
}

} // namespace

TEST(ColorsTest, HuesFollowTheAppearanceAndTextColoursFollowThePalette) {
    const QPalette light = paletteWith(Qt::white, Qt::black, QColor(0x11, 0x22, 0x33));
    const QPalette dark =
        paletteWith(QColor(0x1E, 0x1E, 0x1E), QColor(0xE6, 0xE6, 0xE6), QColor(0x44, 0x55, 0x66));
    EXPECT_FALSE(Colors::isDark(light));
    EXPECT_TRUE(Colors::isDark(dark));

    EXPECT_EQ(Colors::color(Name::red, light), QColor(0xFF, 0x3B, 0x30));
    EXPECT_EQ(Colors::color(Name::red, dark), QColor(0xFF, 0x45, 0x3A));
    EXPECT_EQ(Colors::color(Name::green, light), QColor(0x34, 0xC7, 0x59));
    EXPECT_NE(Colors::color(Name::green, light), Colors::color(Name::green, dark));

    EXPECT_EQ(Colors::color(Name::accent, light), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(Colors::color(Name::accent, dark), QColor(0x44, 0x55, 0x66));
    EXPECT_EQ(Colors::color(Name::primary, dark), QColor(0xE6, 0xE6, 0xE6));

    // Secondary text sits between the text and the window colour, readable in both appearances.
    const int secondaryLight = Colors::color(Name::secondary, light).lightness();
    const int secondaryDark = Colors::color(Name::secondary, dark).lightness();
    // The same range serves both appearances and shuts out their end points: the dark window 0x1E
    // has lightness 30, the dark text 0xE6 has 230.
    EXPECT_GT(secondaryLight, 60);
    EXPECT_LT(secondaryLight, 200);
    EXPECT_GT(secondaryDark, 60);
    EXPECT_LT(secondaryDark, 200);
    // Full alpha means the colour is already mixed, so it does not depend on what lies beneath.
    EXPECT_EQ(Colors::color(Name::secondary, light).alpha(), 255);

    EXPECT_NEAR(Colors::withOpacity(Colors::color(Name::green, light), 0.15).alphaF(), 0.15, 0.01);
}
