#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

namespace tivora {

// Monochrome symbols by the names the screens use ("shippingbox.fill", "chevron.down", ...), tinted to
// a colour. A symbol is taken from the desktop's icon theme when the theme has its freedesktop
// equivalent, and from the bundled SVG drawings otherwise, so it exists on every desktop and under Xvfb.
// Both are drawn as a silhouette in the tint. Pixmaps are cached: painting code may call these per row.
// Main thread only.
class Icons {
public:
    // The sizes of a symbol next to text: small, medium (the default) and large image scale.
    enum class ImageScale { small, medium, large };

    // Every symbol name with a bundled drawing.
    static QStringList symbols();
    static bool isKnown(const QString& symbol);
    // The freedesktop icon name tried first for `symbol`; empty when the theme is never asked.
    static QString freedesktopName(const QString& symbol);

    // `symbol` as a square pixmap of `size` device-independent pixels at `devicePixelRatio`, tinted.
    // An unknown symbol gives a null pixmap (nothing is drawn).
    static QPixmap pixmap(const QString& symbol, const QColor& tint, int size, qreal devicePixelRatio = 1.0);
    // The same as an icon (one size per request; QIcon scales it for other sizes).
    static QIcon icon(const QString& symbol, const QColor& tint, int size = 16);
    // Paints `symbol` centred in `rect` as a square as large as the rectangle's shorter side.
    static void paint(QPainter* painter, const QRectF& rect, const QString& symbol, const QColor& tint);

    // The side of a symbol set beside text in `font` at `scale`: about the font's cap height for small,
    // a little larger for medium and large.
    static int sizeFor(const QFont& font, ImageScale scale = ImageScale::medium);

    // Ignore the desktop theme and use the bundled drawings only (for reproducible renderings).
    static void setThemeLookupEnabled(bool enabled);
};

} // namespace tivora
