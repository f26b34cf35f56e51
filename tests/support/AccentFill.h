#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <cstdlib>

namespace tivora::test {

// Whether `button` as drawn now is mostly filled with its palette's accent: the prominent look, which
// the desktop style's plain bezel never gives.
inline bool isFilledWithAccent(QWidget* button) {
    const QImage image = button->grab().toImage();
    const QColor accent = button->palette().color(QPalette::Active, QPalette::Highlight);
    int filled = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - accent.red()) +
                                 std::abs(pixel.green() - accent.green()) +
                                 std::abs(pixel.blue() - accent.blue());
            filled += distance < 24 ? 1 : 0;
        }
    }
    return filled > image.width() * image.height() / 2;
}

} // namespace tivora::test
