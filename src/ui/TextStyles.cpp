/*
 * Builds fonts by multiplying a style's fraction, the base font's size in points and the content
 * scale. The shorter overloads fill in the style's weight or the application font, and all end in
 * the four-argument system(). That one copies the base, so its family and slant carry over while
 * size and weight are replaced.
 */
#include "ui/TextStyles.h"

#include <QGuiApplication>
#include <algorithm>

namespace tivora {

namespace {

// Divisor for the named sizes: on a 10-point base, title gives 22 / 13 x 10, about 16.9 points.
constexpr qreal referenceSize = 13.0;

} // namespace

qreal TextStyles::fraction(Style style) {
    switch (style) {
    case Style::largeTitle:
        return 26.0 / referenceSize;
    case Style::title:
        return 22.0 / referenceSize;
    case Style::title2:
        return 17.0 / referenceSize;
    case Style::title3:
        return 15.0 / referenceSize;
    case Style::headline:
    case Style::body:
        return 1.0;
    case Style::callout:
        return 12.0 / referenceSize;
    case Style::subheadline:
        return 11.0 / referenceSize;
    case Style::footnote:
    case Style::caption:
    case Style::caption2:
        return 10.0 / referenceSize;
    }
    // Reached only by a value outside the enumeration.
    return 1.0;
}

QFont::Weight TextStyles::weight(Style style) {
    switch (style) {
    case Style::headline:
        return QFont::Bold;
    case Style::caption2:
        return QFont::Medium;
    default:
        return QFont::Normal;
    }
}

qreal TextStyles::systemSize(const QFont& base) {
    if (base.pointSizeF() > 0) {
        return base.pointSizeF();
    }
    // pointSizeF() is -1 for a font sized in pixels; 16 pixels become 12 points.
    return std::max(1, base.pixelSize()) * 0.75;
}

QFont TextStyles::system(qreal fraction, qreal scale, QFont::Weight weight, const QFont& base) {
    QFont font = base;
    // Never below one point: a scale of 0 or a tiny application font would make Qt warn and fall back.
    font.setPointSizeF(std::max<qreal>(1.0, systemSize(base) * fraction * scale));
    font.setWeight(weight);
    return font;
}

QFont TextStyles::system(qreal fraction, qreal scale, QFont::Weight weight) {
    // Read at each call, so fonts built earlier don't follow a later change.
    return system(fraction, scale, weight, QGuiApplication::font());
}

QFont TextStyles::font(Style style, qreal scale, QFont::Weight weight, const QFont& base) {
    return system(fraction(style), scale, weight, base);
}

QFont TextStyles::font(Style style, qreal scale, QFont::Weight weight) {
    return font(style, scale, weight, QGuiApplication::font());
}

QFont TextStyles::font(Style style, qreal scale) {
    return font(style, scale, weight(style));
}

} // namespace tivora
