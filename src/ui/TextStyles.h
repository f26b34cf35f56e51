#pragma once

#include <QFont>

namespace tivora {

// Fonts as fractions of the application font, times the user's content scale. "System size" is the
// application font's size: a screen asking for "0.9 x system size x s" calls system(0.9, s).
// The named styles keep the proportions of a 13-point system size (title 22, headline 13 bold, callout
// 12, subheadline 11, caption 10 ...).
class TextStyles {
public:
    enum class Style {
        largeTitle,
        title,
        title2,
        title3,
        headline,
        body,
        callout,
        subheadline,
        footnote,
        caption,
        caption2,
    };

    // The style's size as a fraction of the system size, and its own weight.
    static qreal fraction(Style style);
    static QFont::Weight weight(Style style);

    // The style's font at content scale `scale`; `weight` overrides the style's weight ("title 2 in
    // medium weight"). `base` defaults to the application font.
    static QFont font(Style style, qreal scale = 1.0);
    static QFont font(Style style, qreal scale, QFont::Weight weight);
    static QFont font(Style style, qreal scale, QFont::Weight weight, const QFont& base);

    // The system font at `fraction` x system size x `scale`.
    static QFont system(qreal fraction, qreal scale = 1.0, QFont::Weight weight = QFont::Normal);
    static QFont system(qreal fraction, qreal scale, QFont::Weight weight, const QFont& base);

    // The size of `base` in points; a font sized in pixels counts 0.75 point per pixel (96 dpi).
    static qreal systemSize(const QFont& base);

    // A size given in points, times the content scale ("8 x s"); fixed sizes are used as they stand.
    static constexpr qreal scaled(qreal points, qreal scale) { return points * scale; }
};

} // namespace tivora
