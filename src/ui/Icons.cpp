/*
 * Turns a symbol name, a tint and a size into a cached pixmap. silhouette draws the shape from the
 * theme or the bundled SVG, pixmap recolours and stores it, and icon and paint both go through
 * pixmap, so they share the one cache. The cache and the theme switch are static state shared by
 * the whole program, and they depend on each other: flipping the switch has to empty the cache.
 */
#include "ui/Icons.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace tivora {

namespace {

// A folder of its own: the application's artwork (logo, tray icons) sits under :/tivora/icons/.
const char* const resourceFolder = ":/tivora/symbols/";

// Change this only through setThemeLookupEnabled, which also drops the pixmaps drawn under the old
// setting.
bool themeLookupEnabled = true;

// Only action and status symbols have a close freedesktop equivalent. Device and product symbols are
// drawn in colour by the themes, and their silhouettes would not read well, so they stay bundled.
const QHash<QString, QString>& freedesktopNames() {
    // The outlined and the filled warning triangle share one theme icon, so they look alike
    // wherever the theme provides it.
    static const QHash<QString, QString> names{
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find-symbolic")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning-symbolic")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning-symbolic")},
        {QStringLiteral("info.circle.fill"), QStringLiteral("dialog-information-symbolic")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("edit-clear-symbolic")},
        {QStringLiteral("gearshape"), QStringLiteral("emblem-system-symbolic")},
        {QStringLiteral("trash"), QStringLiteral("user-trash-symbolic")},
        {QStringLiteral("plus.circle"), QStringLiteral("list-add-symbolic")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh-symbolic")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-send-symbolic")},
        {QStringLiteral("chevron.down"), QStringLiteral("pan-down-symbolic")},
        {QStringLiteral("chevron.up"), QStringLiteral("pan-up-symbolic")},
        {QStringLiteral("chevron.left"), QStringLiteral("go-previous-symbolic")},
        {QStringLiteral("chevron.right"), QStringLiteral("go-next-symbolic")},
        {QStringLiteral("arrow.up"), QStringLiteral("go-up-symbolic")},
        {QStringLiteral("arrow.down"), QStringLiteral("go-down-symbolic")},
        {QStringLiteral("questionmark.circle"), QStringLiteral("help-browser-symbolic")},
    };
    return names;
}

QString bundledPath(const QString& symbol) {
    return QLatin1String(resourceFolder) + symbol + QLatin1String(".svg");
}

// The shape of `symbol` in black on transparent, at `pixels` square.
QImage silhouette(const QString& symbol, int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (themeLookupEnabled) {
        // A symbol missing from the table gives an empty name and falls through to the bundled
        // drawing, as does a name the current theme lacks.
        const QString themeName = freedesktopNames().value(symbol);
        if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) {
            QPainter painter(&image);
            QIcon::fromTheme(themeName).paint(&painter, QRect(0, 0, pixels, pixels));
            return image;
        }
    }
    QSvgRenderer renderer(bundledPath(symbol));
    if (!renderer.isValid()) {
        // The null image tells pixmap that there is nothing to tint.
        return {};
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    return image;
}

struct CacheKey {
    QString symbol;
    QRgb tint;
    int pixels;
    bool operator==(const CacheKey&) const = default;
};

// Hashes the same three fields that operator== compares, as QHash needs equal keys to have equal
// hashes. QHash finds it by argument-dependent lookup, so it stays in the namespace of CacheKey.
size_t qHash(const CacheKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.symbol, key.tint, key.pixels);
}

QHash<CacheKey, QPixmap>& cache() {
    static QHash<CacheKey, QPixmap> pixmaps;
    return pixmaps;
}

} // namespace

QStringList Icons::symbols() {
    QStringList names;
    const QStringList files =
        QDir(QLatin1String(resourceFolder)).entryList({QStringLiteral("*.svg")}, QDir::Files);
    for (const QString& file : files) {
        // Cuts off ".svg", the reverse of bundledPath: "trash.svg" becomes "trash".
        names.append(file.chopped(4));
    }
    return names;
}

// Looks for the bundled drawing only, so the answer does not depend on the desktop's theme.
bool Icons::isKnown(const QString& symbol) {
    return QFile::exists(bundledPath(symbol));
}

QString Icons::freedesktopName(const QString& symbol) {
    return freedesktopNames().value(symbol);
}

QPixmap Icons::pixmap(const QString& symbol, const QColor& tint, int size, qreal devicePixelRatio) {
    // Device pixels, rounded: size 16 at a ratio of 1.25 gives 20. The lower limit of 1 keeps a
    // size of 0 from asking for an empty image.
    const int pixels = std::max(1, static_cast<int>(std::lround(size * devicePixelRatio)));
    const CacheKey key{symbol, tint.rgba(), pixels};
    auto found = cache().constFind(key);
    if (found != cache().constEnd()) {
        return *found;
    }
    QImage image = silhouette(symbol, pixels);
    QPixmap result;
    if (!image.isNull()) {
        QPainter painter(&image);
        // SourceIn keeps the alpha already in the image and replaces its colour, so a half-covered
        // edge pixel becomes the tint at half strength and the outline stays smooth.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
        // The painter has to let go of the image before the next line moves it away.
        painter.end();
        result = QPixmap::fromImage(std::move(image));
        result.setDevicePixelRatio(devicePixelRatio);
    }
    // Appearance changes bring new tints; the table stays small (symbols x colours x sizes in use).
    if (cache().size() > 2000) {
        // Dropping the whole table costs only redrawing; pixmaps already handed out hold their own
        // reference to the data and stay valid.
        cache().clear();
    }
    // Null results are stored too, so an unknown symbol painted per row does not look for its file
    // each time.
    cache().insert(key, result);
    return result;
}

QIcon Icons::icon(const QString& symbol, const QColor& tint, int size) {
    QIcon icon;
    // One pixmap for normal and one for double-density screens. An unknown symbol adds neither and
    // leaves the icon null.
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap image = pixmap(symbol, tint, size, ratio);
        if (!image.isNull()) {
            icon.addPixmap(image);
        }
    }
    return icon;
}

void Icons::paint(QPainter* painter, const QRectF& rect, const QString& symbol, const QColor& tint) {
    const qreal side = std::min(rect.width(), rect.height());
    const int size = static_cast<int>(std::lround(side));
    if (size <= 0) {
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap image = pixmap(symbol, tint, size, ratio);
    if (image.isNull()) {
        return;
    }
    // Rounded to whole painter coordinates to avoid blurring from a half-pixel offset: in a
    // rectangle 21 wide and 16 high at the origin, the left edge moves from 2.5 to 3.
    const QPointF topLeft(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0);
    painter->drawPixmap(QPointF(std::round(topLeft.x()), std::round(topLeft.y())), image);
}

int Icons::sizeFor(const QFont& font, ImageScale scale) {
    // For a cap height of 8 the three scales give 10, 12 and 15, rounded from 10.4, 12.4 and 15.2.
    const qreal capHeight = QFontMetricsF(font).capHeight();
    const qreal factor = scale == ImageScale::small ? 1.3 : scale == ImageScale::medium ? 1.55 : 1.9;
    return std::max(4, static_cast<int>(std::lround(capHeight * factor)));
}

void Icons::setThemeLookupEnabled(bool enabled) {
    if (themeLookupEnabled != enabled) {
        // Cached pixmaps may come from the source that is now switched, so they go; setting the
        // same value again keeps them.
        themeLookupEnabled = enabled;
        cache().clear();
    }
}

} // namespace tivora
