/*
 * Checks a button that holds a symbol beside its text. The size hint must be the exact sum of
 * padding, symbol, gap and text, and a rendered image must show the symbol on the side that was
 * asked for. The render test finds symbol and text by colour alone.
 */
#include "ui/IconTextButton.h"

#include <QFontMetrics>
#include <QImage>
#include <QtMath>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

IconTextButton::Look exportLook(IconTextButton::IconPosition position) {
    IconTextButton::Look look;
    look.symbol = QStringLiteral("square.and.arrow.up");
    look.iconSize = 12;
    look.iconPosition = position;
    look.gap = 4;
    look.padding = QMargins(10, 5, 10, 5);
    // Text and symbol need colours far apart for columnsOf to separate them. The dark red has a
    // green channel of 0x45 = 69 against 255 for white, well beyond the tolerance of 40.
    look.textColor = Colors::Name::white;
    look.iconColor = Colors::Name::red;
    return look;
}

// The leftmost and rightmost columns holding a pixel close to `color`.
std::pair<int, int> columnsOf(const QImage& image, const QColor& color) {
    // These start values form an empty range, left beyond right, which is what comes back when no
    // pixel matches. The caller asserts left <= right before it compares sides.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200 && std::abs(pixel.red() - color.red()) < 40 &&
                std::abs(pixel.green() - color.green()) < 40 && std::abs(pixel.blue() - color.blue()) < 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

} // namespace

TEST(IconTextButtonTest, SizeIsPaddingSymbolGapAndText) {
    for (const auto position :
         {IconTextButton::IconPosition::leading, IconTextButton::IconPosition::trailing}) {
        IconTextButton button(QStringLiteral("Export"), exportLook(position));
        const QFontMetrics metrics(button.font());
        // The text width is the fractional advance rounded up to a whole pixel, so the last glyph
        // keeps its room.
        EXPECT_EQ(button.sizeHint().width(),
                  10 + qCeil(QFontMetricsF(button.font()).horizontalAdvance(QStringLiteral("Export"))) + 4 +
                      12 + 10);
        EXPECT_EQ(button.sizeHint().height(), 5 + std::max(metrics.height(), 12) + 5);
    }
    // Text only: no gap.
    IconTextButton::Look textOnly;
    textOnly.padding = QMargins(6, 4, 6, 4);
    IconTextButton save(QStringLiteral("Save"), textOnly);
    EXPECT_EQ(save.sizeHint().width(),
              6 + qCeil(QFontMetricsF(save.font()).horizontalAdvance(QStringLiteral("Save"))) + 6);
}

TEST(IconTextButtonTest, TheSymbolSitsOnItsSideOfTheText) {
    for (const auto position :
         {IconTextButton::IconPosition::leading, IconTextButton::IconPosition::trailing}) {
        IconTextButton button(QStringLiteral("Export"), exportLook(position));
        QPalette palette = button.palette();
        palette.setColor(QPalette::Window, Qt::black); // a dark palette: white text, the dark red
        button.setPalette(palette);
        button.resize(button.sizeHint());
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // By default render() paints the window background too, so a white window colour could
        // match the search for white text.
        button.render(&image);
        const auto [iconLeft, iconRight] = columnsOf(image, Colors::color(Colors::Name::red, palette));
        const auto [textLeft, textRight] = columnsOf(image, Qt::white);
        ASSERT_LE(iconLeft, iconRight);
        ASSERT_LE(textLeft, textRight);
        if (position == IconTextButton::IconPosition::trailing) {
            EXPECT_GT(iconLeft, textRight);
        } else {
            EXPECT_LT(iconRight, textLeft);
        }
    }
}

TEST(IconTextButtonTest, AmpersandIsShownAndTakesNoShortcut) {
    // Ordinary Qt buttons take an ampersand as the mark of a shortcut: they would show "QA" and
    // answer to Alt+A. The empty look adds no padding, so the width is that of the text alone,
    // ampersand included.
    IconTextButton button(QStringLiteral("Q&A"), {});
    EXPECT_EQ(button.sizeHint().width(),
              qCeil(QFontMetricsF(button.font()).horizontalAdvance(QStringLiteral("Q&A"))));
    EXPECT_TRUE(button.shortcut().isEmpty());
}
