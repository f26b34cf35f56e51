#include "e2e/EndToEndFixture.h"
#include "support/IconContrast.h"

#include <QHash>
#include <QImage>
#include <gtest/gtest.h>

namespace tivora::test {
namespace {

// The program's tray icon on a dark bar (a light application theme under a dark panel, the common
// case): the program's palette is the light default, the bar near-black.
class DarkTrayEndToEndTest : public EndToEndFixture {
protected:
    Desktop::Options desktopOptions() const override {
        Desktop::Options options;
        options.trayTint = QStringLiteral("0x202020");
        return options;
    }
};

// The colour most of `picture` shows: the bar, around the glyph.
QColor mostCommonColour(const QImage& picture) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            ++counts[picture.pixel(x, y) | 0xff000000u];
        }
    }
    QRgb best = 0;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return QColor::fromRgb(best);
}

TEST_F(DarkTrayEndToEndTest, TheTrayIconReadsOnADarkBar) {
    launchApp();
    const QRect icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty());
    m_desktop->screenshot(QStringLiteral("icon-on-dark-bar"));
    const QImage screen = m_desktop->capture();
    ASSERT_FALSE(screen.isNull());
    const QImage picture = screen.copy(icon);
    picture.save(QStringLiteral(TIVORA_E2E_SCREENSHOT_DIR "/DarkTrayEndToEndTest-icon.png"));
    const QColor bar = mostCommonColour(picture);
    ASSERT_LT(relativeLuminance(bar), 0.05) << "the bar is not dark: " << qPrintable(bar.name());
    // A 22-pixel glyph reads when its strokes reach 3:1 on a good part of it (see TrayIconTest).
    EXPECT_GE(strokeContrast(picture, bar, 60), 3.0)
        << "the icon does not stand out from the bar " << qPrintable(bar.name());
}

} // namespace
} // namespace tivora::test
