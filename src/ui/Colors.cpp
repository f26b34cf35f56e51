/*
 * Resolves a colour name against a palette. Text, background and accent names read a palette role,
 * line colours and the secondary text are blends of the text and window colours, and the remaining
 * names look up a fixed light and dark pair. The choice within a pair rests on isDark, which other
 * drawing code can call too. Nothing is cached, so a caller gets the colour of the palette it
 * passes at that moment.
 */
#include "ui/Colors.h"

#include <QGuiApplication>

namespace tivora {

namespace {

struct Pair {
    QRgb light;
    QRgb dark;
};

// The standard system hues in their light and dark variants.
Pair huePair(Colors::Name name) {
    switch (name) {
    case Colors::Name::red:
        return {0xFFFF3B30, 0xFFFF453A};
    case Colors::Name::orange:
        return {0xFFFF9500, 0xFFFF9F0A};
    case Colors::Name::yellow:
        return {0xFFFFCC00, 0xFFFFD60A};
    case Colors::Name::green:
        return {0xFF34C759, 0xFF30D158};
    case Colors::Name::mint:
        return {0xFF00C7BE, 0xFF63E6E2};
    case Colors::Name::teal:
        return {0xFF30B0C7, 0xFF40C8E0};
    case Colors::Name::cyan:
        return {0xFF32ADE6, 0xFF64D2FF};
    case Colors::Name::blue:
        return {0xFF007AFF, 0xFF0A84FF};
    case Colors::Name::indigo:
        return {0xFF5856D6, 0xFF5E5CE6};
    case Colors::Name::purple:
        return {0xFFAF52DE, 0xFFBF5AF2};
    case Colors::Name::pink:
        return {0xFFFF2D55, 0xFFFF375F};
    case Colors::Name::brown:
        return {0xFFA2845E, 0xFFAC8E68};
    case Colors::Name::gray:
        return {0xFF8E8E93, 0xFF98989D};
    case Colors::Name::white:
        return {0xFFFFFFFF, 0xFFFFFFFF};
    case Colors::Name::black:
        return {0xFF000000, 0xFF000000};
    // Reached only by names that are not fixed hues; color() resolves those from the palette
    // before it calls huePair.
    default:
        return {0xFF000000, 0xFFFFFFFF};
    }
}

// Linear blend per channel: t = 0 gives `a`, t = 1 gives `b`. The result is opaque, since the
// alpha of both inputs is dropped.
QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

} // namespace

bool Colors::isDark(const QPalette& palette) {
    // Lightness runs from 0 to 255, so a #1e1e1e window (30) is dark and a value of exactly 128
    // counts as light.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor Colors::color(Name name, const QPalette& palette) {
    switch (name) {
    case Name::primary:
        return palette.color(QPalette::WindowText);
    case Name::secondary:
        // Opaque rather than a translucent text colour: cheaper to paint and the same on any background.
        return mix(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.5);
    case Name::accent:
        return palette.color(QPalette::Highlight);
    case Name::windowBackground:
        return palette.color(QPalette::Window);
    case Name::controlBackground:
        return palette.color(QPalette::Base);
    case Name::separator:
        // The larger the amount, the closer to the window: black text on white gives a grey of
        // about 217 here and a stronger one of about 179 for the outline.
        return mix(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.85);
    case Name::outline:
        return mix(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.7);
    default: {
        const Pair pair = huePair(name);
        return QColor::fromRgba(isDark(palette) ? pair.dark : pair.light);
    }
    }
}

QColor Colors::color(Name name) {
    return color(name, QGuiApplication::palette());
}

QColor Colors::withOpacity(QColor color, qreal opacity) {
    // Multiplies the alpha the colour already has: 0.5 at opacity 0.8 becomes 0.4.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace tivora
