#pragma once

#include <QColor>
#include <QPalette>

namespace tivora {

// The named colours the screens use (accent, secondary, green, red, ...), following the palette: the
// accent and the text colours come from the palette, and each fixed hue has a light and a dark variant
// picked by the palette's window colour. Widgets pass their own palette(); painting code that has none
// uses the application palette.
class Colors {
public:
    enum class Name {
        primary,           // body text
        secondary,         // secondary labels: the text colour halfway to the window colour
        accent,            // the desktop's highlight colour
        windowBackground,  // popover and panel background
        controlBackground, // behind a control's content: a text field's or a card button's ground
        separator,         // divider lines
        outline,           // the full border of a raised surface (a menu): stronger than a divider
        red,
        orange,
        yellow,
        green,
        mint,
        teal,
        cyan,
        blue,
        indigo,
        purple,
        pink,
        brown,
        gray,
        white,
        black,
    };

    static QColor color(Name name, const QPalette& palette);
    static QColor color(Name name); // with the application palette

    // `color` at the given opacity (0.15 for the stock popover's row tints, for example).
    static QColor withOpacity(QColor color, qreal opacity);

    // Dark appearance: the window colour's lightness is below half (Qt 6.4 has no colour-scheme hint).
    static bool isDark(const QPalette& palette);
};

} // namespace tivora
