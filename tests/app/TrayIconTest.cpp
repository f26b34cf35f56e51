#include "app/TrayIcon.h"

#include "platform/TrayHostColors.h"
#include "support/IconContrast.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QSvgRenderer>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

using tivora::TrayHostColors;
using tivora::TrayIcon;
using tivora::test::strokeContrast;

namespace {

const QColor lightBar(0xdc, 0xda, 0xd5);
const QColor darkBar(0x20, 0x20, 0x20);
// A 22-pixel icon whose strokes reach 3:1 on at least this many pixels reads as the glyph; a glyph the
// bar swallows keeps a few anti-aliased specks at most.
constexpr int iconSide = 22;
constexpr int strokePixels = 60;

QPalette lightPalette() {
    return QApplication::style()->standardPalette();
}

QPalette darkPalette() {
    QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    return palette;
}

// Sets the application's palette for one case and puts the previous one back.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette& palette)
        : m_previous(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(m_previous); }
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    QPalette m_previous;
};

// The icon the tray host has been given, as it shows on a bar of `bar` (transparent: the icon alone).
QImage onBar(const TrayIcon& trayIcon, const QColor& bar) {
    const auto* systemIcon = trayIcon.findChild<QSystemTrayIcon*>();
    QImage picture(iconSide, iconSide, QImage::Format_ARGB32_Premultiplied);
    picture.fill(bar);
    QPainter painter(&picture);
    systemIcon->icon().paint(&painter, picture.rect());
    painter.end();
    return picture;
}

int pixelsDiffering(const QImage& first, const QImage& second) {
    int count = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            count += first.pixel(x, y) != second.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

// Pixels of the icon drawn within a small distance of `colour`.
int pixelsNear(const QImage& picture, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                                 std::abs(pixel.blue() - colour.blue()) <
                             16
                         ? 1
                         : 0;
        }
    }
    return count;
}

// A tray host whose published colours the test sets.
class FakeHostColors : public TrayHostColors {
public:
    std::optional<Palette> palette() const override { return m_palette; }
    void publish(const std::optional<QColor>& foreground) {
        if (foreground) {
            const QRgba64 rgb = foreground->rgba64();
            const Rgb channels{rgb.red(), rgb.green(), rgb.blue()};
            m_palette = Palette{channels, channels, channels, channels};
        } else {
            m_palette.reset();
        }
        Q_EMIT changed();
    }

private:
    std::optional<Palette> m_palette;
};

} // namespace

// The program cannot see the bar, and its palette says nothing about it: a light theme often sits under
// a dark panel and a dark one under a light panel. Without the host's colours, the icon reads on both.
TEST(TrayIconTest, ReadsOnLightAndDarkBarsInEitherPalette) {
    struct Case {
        const char* palette;
        QPalette colours;
    };
    const Case palettes[] = {{"light palette", lightPalette()}, {"dark palette", darkPalette()}};
    for (const Case& palette : palettes) {
        const PaletteScope scope(palette.colours);
        TrayIcon trayIcon;
        for (const QColor& bar : {lightBar, darkBar}) {
            SCOPED_TRACE(std::string(palette.palette) + " on bar " + bar.name().toStdString());
            trayIcon.setHighlighted(false);
            const QImage normal = onBar(trayIcon, bar);
            EXPECT_GE(strokeContrast(normal, bar, strokePixels), 3.0);
            // The flash: a look of its own, which reads as well.
            trayIcon.setHighlighted(true);
            const QImage highlighted = onBar(trayIcon, bar);
            EXPECT_GE(strokeContrast(highlighted, bar, strokePixels), 3.0);
            EXPECT_GE(pixelsDiffering(normal, highlighted), 40);
        }
        trayIcon.setHighlighted(false);
    }
}

// A palette changed while the program runs draws the icon anew, and it still reads on both bars.
TEST(TrayIconTest, ReadsOnBothBarsAfterThePaletteChanges) {
    TrayIcon trayIcon;
    const PaletteScope scope(darkPalette());
    const QImage dark = onBar(trayIcon, darkBar);
    QApplication::setPalette(lightPalette());
    const QImage light = onBar(trayIcon, darkBar);
    EXPECT_GE(pixelsDiffering(dark, light), 40) << "the icon was not drawn again for the new palette";
    EXPECT_GE(strokeContrast(light, darkBar, strokePixels), 3.0);
    EXPECT_GE(strokeContrast(onBar(trayIcon, lightBar), lightBar, strokePixels), 3.0);
}

// Where the tray host publishes its foreground colour, the icon is drawn in it whatever the palette,
// follows it when it changes and falls back to the two-tone glyph when it is withdrawn.
TEST(TrayIconTest, TakesTheTrayHostsForegroundAndFollowsIt) {
    auto hostColors = std::make_unique<FakeHostColors>();
    FakeHostColors* host = hostColors.get();
    struct Case {
        const char* what;
        QPalette palette;
        QColor foreground;
        QColor bar;
    };
    const Case cases[] = {
        {"a dark bar under a light palette", lightPalette(), QColor(0xa8, 0xe0, 0xa8), darkBar},
        {"a light bar under a dark palette", darkPalette(), QColor(0x30, 0x30, 0x60), lightBar},
    };
    TrayIcon trayIcon(nullptr, std::move(hostColors));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PaletteScope scope(c.palette);
        host->publish(c.foreground);
        const QImage normal = onBar(trayIcon, c.bar);
        EXPECT_GE(pixelsNear(normal, c.foreground), strokePixels) << "not drawn in the host's colour";
        EXPECT_GE(strokeContrast(normal, c.bar, strokePixels), 3.0);
        trayIcon.setHighlighted(true);
        const QImage highlighted = onBar(trayIcon, c.bar);
        EXPECT_GE(pixelsNear(highlighted, c.foreground), strokePixels);
        EXPECT_GE(pixelsDiffering(normal, highlighted), 20);
        trayIcon.setHighlighted(false);
    }

    host->publish(std::nullopt);
    for (const QColor& bar : {lightBar, darkBar}) {
        SCOPED_TRACE("withdrawn, on bar " + bar.name().toStdString());
        const QImage picture = onBar(trayIcon, bar);
        EXPECT_LT(pixelsNear(picture, QColor(0x30, 0x30, 0x60)), 5);
        EXPECT_GE(strokeContrast(picture, bar, strokePixels), 3.0);
    }
}

// A StatusNotifierItem host may draw the item's named icon from the desktop's theme, and tint it for
// its bar, in place of the drawn pixmaps. The name goes with the normal look; the flash has none, so
// that such a host shows it. The installed icon is the same glyph, as filled outlines only: hosts tint
// a symbolic icon by its fill.
TEST(TrayIconTest, OffersTheGlyphAsANamedSymbolicIconOutsideTheFlash) {
    TrayIcon trayIcon;
    const auto* systemIcon = trayIcon.findChild<QSystemTrayIcon*>();
    EXPECT_EQ(systemIcon->icon().name(), QStringLiteral("com.kelmo.Tivora-tray-symbolic"));
    trayIcon.setHighlighted(true);
    EXPECT_TRUE(systemIcon->icon().name().isEmpty());
    trayIcon.setHighlighted(false);
    EXPECT_EQ(systemIcon->icon().name(), QStringLiteral("com.kelmo.Tivora-tray-symbolic"));

    QFile file(QStringLiteral(":/tivora/icons/%1.svg").arg(TrayIcon::symbolicIconName()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_FALSE(svg.contains("stroke")) << "a symbolic icon is tinted by its fill alone";
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    constexpr int side = 48;
    QImage installed(side, side, QImage::Format_ARGB32_Premultiplied);
    installed.fill(Qt::transparent);
    QPainter installedPainter(&installed);
    renderer.render(&installedPainter, QRectF(0, 0, side, side));
    installedPainter.end();
    QImage drawn(side, side, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter drawnPainter(&drawn);
    TrayIcon::paint(drawnPainter, side, TrayIcon::Look{Qt::black, std::nullopt, false});
    drawnPainter.end();
    int covered = 0;
    int differing = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int a = qAlpha(installed.pixel(x, y));
            const int b = qAlpha(drawn.pixel(x, y));
            covered += b > 128 ? 1 : 0;
            differing += std::abs(a - b) > 96 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, side * side / 8);
    EXPECT_LT(differing, covered / 20) << "the installed icon is not the drawn glyph";
}
