/*
 * Checks drawn symbols by their pixels. Each symbol is rendered to a pixmap, and a helper counts
 * the nearly opaque pixels and those among them that stray from the tint, so a missing, blank or
 * wrongly coloured drawing fails. The fixture switches theme lookup off around each test. Other
 * tests cover the pixel ratio, centring and the size taken from a font.
 */
#include "ui/Icons.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

// Counts pixels that are (nearly) opaque and those that carry another colour than `tint`.
struct Coverage {
    int opaque = 0;
    int offTint = 0;
};

Coverage coverage(const QPixmap& pixmap, const QColor& tint) {
    Coverage result;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Fainter edge pixels are left out, because rounding of premultiplied colours shifts
            // their channels the more the lower the alpha is. The tolerance of 8 below absorbs
            // what remains.
            if (pixel.alpha() > 200) {
                ++result.opaque;
                if (std::abs(pixel.red() - tint.red()) > 8 || std::abs(pixel.green() - tint.green()) > 8 ||
                    std::abs(pixel.blue() - tint.blue()) > 8) {
                    ++result.offTint;
                }
            }
        }
    }
    return result;
}

// The switch is static and so outlives the fixture. TearDown must turn lookup on again, or later
// tests in the same process would run without it.
class IconsTest : public ::testing::Test {
protected:
    void SetUp() override { Icons::setThemeLookupEnabled(false); }
    void TearDown() override { Icons::setThemeLookupEnabled(true); }
};

} // namespace

TEST_F(IconsTest, EverySymbolTheScreensNameIsBundledAndDrawsInItsTint) {
    // The symbols the result list, the detail popovers and the footer draw; a typo in a drawing's file
    // name would leave a cell empty without any error.
    const QStringList used{"shippingbox.fill",
                           "building.2.fill",
                           "bag.fill",
                           "exclamationmark.triangle",
                           "checkmark.circle.fill",
                           "exclamationmark.triangle.fill",
                           "checkmark.seal.fill",
                           "shield.checkered",
                           "chart.bar.doc.horizontal",
                           "chevron.down",
                           "chevron.up",
                           "chevron.left",
                           "gearshape",
                           "magnifyingglass",
                           "info.circle.fill",
                           "xmark.circle.fill",
                           "cube.box",
                           "questionmark.circle",
                           "square.and.arrow.up",
                           "plus.circle"};
    const QStringList bundled = Icons::symbols();
    // The three channels differ clearly from each other and from black and white. A drawing left
    // black would be 199 off in green and count as off tint.
    const QColor tint(0x34, 0xC7, 0x59);
    for (const QString& symbol : used) {
        EXPECT_TRUE(bundled.contains(symbol)) << symbol.toStdString();
        const QPixmap pixmap = Icons::pixmap(symbol, tint, 24);
        // A null pixmap ends the whole test, while the other checks report and go on with the next
        // symbol.
        ASSERT_FALSE(pixmap.isNull()) << symbol.toStdString();
        const Coverage drawn = coverage(pixmap, tint);
        EXPECT_GT(drawn.opaque, 20) << symbol.toStdString() << " draws almost nothing";
        EXPECT_LT(drawn.opaque, 24 * 24) << symbol.toStdString() << " fills its whole square";
        EXPECT_EQ(drawn.offTint, 0) << symbol.toStdString() << " is not drawn in its tint";
    }
}

TEST_F(IconsTest, UnknownSymbolDrawsNothingAndSizesFollowTheRatio) {
    EXPECT_TRUE(Icons::pixmap(QStringLiteral("no.such.symbol"), Qt::black, 16).isNull());
    EXPECT_FALSE(Icons::isKnown(QStringLiteral("no.such.symbol")));

    const QPixmap sharp = Icons::pixmap(QStringLiteral("bag.fill"), Qt::red, 16, 2.0);
    // QPixmap::size() counts device pixels, 16 * 2.0 = 32. The stored ratio makes a painter draw
    // the pixmap 16 units wide.
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);

    // Painting into a rectangle centres a square as large as its shorter side.
    QImage canvas(40, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    Icons::paint(&painter, QRectF(0, 0, 40, 20), QStringLiteral("bolt.fill"), Qt::blue);
    painter.end();
    int leftmost = 40;
    int rightmost = -1;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Unlike in coverage, even the faintest edge pixel counts here, so nothing may spill
            // out of the square.
            if (qAlpha(canvas.pixel(x, y)) > 0) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
    }
    // The square is 20 wide and starts at (40 - 20) / 2 = 10, so it covers columns 10 to 29.
    EXPECT_GE(leftmost, 10);
    EXPECT_LT(rightmost, 30);
}

TEST_F(IconsTest, SmallImageScaleIsSmallerThanLarge) {
    QFont font;
    font.setPointSizeF(13);
    // Only the order of sizes is checked, not exact values: small below large at one font size,
    // then 26 points above 13 at the default scale.
    EXPECT_LT(Icons::sizeFor(font, Icons::ImageScale::small), Icons::sizeFor(font, Icons::ImageScale::large));
    font.setPointSizeF(26);
    QFont smaller = font;
    smaller.setPointSizeF(13);
    EXPECT_GT(Icons::sizeFor(font), Icons::sizeFor(smaller));
}
