/*
 * Checks how text styles turn the application font into sized and weighted fonts. The first test
 * changes the global application font and must put it back at the end; the second passes its own
 * pixel-sized font instead.
 */
#include "ui/TextStyles.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tivora;
using Style = TextStyles::Style;

TEST(TextStylesTest, StylesAreFractionsOfTheApplicationFontTimesTheScale) {
    const QFont previous = QApplication::font();
    QFont base = previous;
    // A base of 10 points keeps the expected sizes easy to follow: title2 gives 10 * 17 / 13,
    // about 13.08, and callout at scale 0.7 about 6.46.
    base.setPointSizeF(10);
    QApplication::setFont(base);

    struct Case {
        Style style;
        qreal scale;
        qreal points;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {Style::body, 1.0, 10.0, QFont::Normal},
        {Style::headline, 1.0, 10.0, QFont::Bold},
        {Style::title2, 1.0, 10.0 * 17 / 13, QFont::Normal},
        {Style::callout, 0.7, 10.0 * 12 / 13 * 0.7, QFont::Normal},
        {Style::caption, 1.0, 10.0 * 10 / 13, QFont::Normal},
        {Style::caption2, 0.85, 10.0 * 10 / 13 * 0.85, QFont::Medium},
    };
    for (const Case& c : cases) {
        const QFont font = TextStyles::font(c.style, c.scale);
        EXPECT_NEAR(font.pointSizeF(), c.points, 0.01) << static_cast<int>(c.style);
        EXPECT_EQ(font.weight(), c.weight) << static_cast<int>(c.style);
        EXPECT_EQ(font.family(), base.family());
    }
    // A weight asked for by the screen wins over the style's own.
    EXPECT_EQ(TextStyles::font(Style::title2, 1.0, QFont::Medium).weight(), QFont::Medium);
    // "0.9 x system size x s"
    EXPECT_NEAR(TextStyles::system(0.9, 0.85, QFont::Bold).pointSizeF(), 10.0 * 0.9 * 0.85, 0.01);

    QApplication::setFont(previous);
}

TEST(TextStylesTest, PixelSizedFontsAndDegenerateScalesStillGiveAUsableSize) {
    QFont pixels;
    pixels.setPixelSize(16);
    // The 16 pixels are expected to count as 12 points, a factor of 72/96.
    EXPECT_NEAR(TextStyles::system(1.0, 1.0, QFont::Normal, pixels).pointSizeF(), 12.0, 0.01);
    // A scale of 0 would multiply to size 0, so a floor of one point is expected.
    EXPECT_GE(TextStyles::system(1.0, 0.0, QFont::Normal, pixels).pointSizeF(), 1.0);
}
