#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace tivora::test {

// The relative luminance of a colour on a screen (sRGB), from 0 (black) to 1 (white).
inline double relativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
inline double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast with `bar` that the strokes of an icon in `picture` (the icon as it shows on the bar)
// reach: the highest contrast that at least `strokePixels` of its pixels have. A few stray pixels of
// an anti-aliased edge do not make an icon legible; a glyph's strokes are a good part of its square.
inline double strokeContrast(const QImage& picture, const QColor& bar, int strokePixels) {
    std::vector<double> contrasts;
    contrasts.reserve(static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            contrasts.push_back(contrastRatio(picture.pixelColor(x, y), bar));
        }
    }
    if (strokePixels <= 0 || contrasts.size() < static_cast<std::size_t>(strokePixels)) {
        return 1.0;
    }
    std::nth_element(contrasts.begin(), contrasts.begin() + (strokePixels - 1), contrasts.end(),
                     std::greater<>());
    return contrasts[static_cast<std::size_t>(strokePixels - 1)];
}

} // namespace tivora::test
