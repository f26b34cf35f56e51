#include "ui/ControlContrast.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::WindowText, QColor(0xE6, 0xE6, 0xE6));
    palette.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xE6, 0xE6, 0xE6));
    return palette;
}

// The largest difference in lightness between the window and a pixel of the unchecked box's border.
int borderContrast(QCheckBox& box) {
    box.setAutoFillBackground(true);
    box.adjustSize();
    const QImage image = box.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    const int window = box.palette().color(QPalette::Window).lightness();
    int contrast = 0;
    for (int x = indicator.left(); x <= indicator.right(); ++x) {
        for (const int y :
             {indicator.top(), indicator.top() + 1, indicator.bottom() - 1, indicator.bottom()}) {
            contrast = std::max(contrast, std::abs(image.pixelColor(x, y).lightness() - window));
        }
    }
    return contrast;
}

// The largest difference in lightness between the window and the field's outer edge.
int edgeContrast(QLineEdit& field) {
    field.resize(160, 26);
    const QImage image = field.grab().toImage();
    const int window = field.palette().color(QPalette::Window).lightness();
    int contrast = 0;
    for (int x = 4; x < field.width() - 4; ++x) {
        for (const int y : {0, 1, field.height() - 2, field.height() - 1}) {
            contrast = std::max(contrast, std::abs(image.pixelColor(x, y).lightness() - window));
        }
    }
    return contrast;
}

} // namespace

// In a dark palette the empty box shows its border; in a light palette the style draws it untouched.
TEST(ControlContrastTest, TheEmptyBoxShowsInTheDarkAndIsUntouchedInTheLight) {
    QCheckBox plainDark(QStringLiteral("With VAT included"));
    plainDark.setPalette(darkPalette());
    QCheckBox raisedDark(QStringLiteral("With VAT included"));
    raisedDark.setPalette(darkPalette());
    ControlContrast::apply(&raisedDark);
    EXPECT_GE(borderContrast(raisedDark), 60);
    EXPECT_GT(borderContrast(raisedDark), borderContrast(plainDark) + 30);

    QCheckBox plainLight(QStringLiteral("With VAT included"));
    QCheckBox raisedLight(QStringLiteral("With VAT included"));
    ControlContrast::apply(&raisedLight);
    EXPECT_EQ(borderContrast(raisedLight), borderContrast(plainLight));
}

// In a dark palette a text field shows its edge, not only a fill a shade above the window.
TEST(ControlContrastTest, TheFieldShowsItsEdgeInTheDark) {
    QLineEdit plain;
    plain.setPalette(darkPalette());
    QLineEdit raised;
    raised.setPalette(darkPalette());
    ControlContrast::apply(&raised);
    EXPECT_GE(edgeContrast(raised), 40);
    EXPECT_GT(edgeContrast(raised), edgeContrast(plain) + 20);
}
