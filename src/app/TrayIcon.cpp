#include "app/TrayIcon.h"

#include "platform/TrayHostColors.h"
#include "platform/X11Embedding.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QSystemTrayIcon>
#include <QWidget>

namespace tivora {

namespace {

// The two tones of the glyph. Their contrast with each other is above 9:1, so on any bar, whatever its
// shade, one of them reaches 3:1: the strokes on a bar of the other tone, their edge on a bar like them.
const QColor darkTone(0x23, 0x26, 0x29);
const QColor lightTone(0xef, 0xf0, 0xf1);
// The flash: a light sky blue, edged dark (above 9:1 with the edge, so the same holds).
const QColor flashTone(0x8f, 0xd3, 0xff);

// The glyph is drawn in a box of 24 units.
constexpr qreal box = 24.0;
constexpr qreal strokeWidth = 2.0;
constexpr qreal edgeWidth = 1.0;
const QPointF lensCentre(17.5, 15.5);
constexpr qreal lensRadius = 3.0;

// The card (open where the lens lies over its corner), its two lines of text, the lens and its handle.
QPainterPath glyphStrokes() {
    QPainterPath path;
    path.moveTo(13, 19);
    path.lineTo(4, 19);
    path.arcTo(QRectF(2, 15, 4, 4), 270, -90);
    path.lineTo(2, 6);
    path.arcTo(QRectF(2, 4, 4, 4), 180, -90);
    path.lineTo(20, 4);
    path.arcTo(QRectF(18, 4, 4, 4), 90, -90);
    path.lineTo(22, 10);
    path.moveTo(6, 9);
    path.lineTo(14, 9);
    path.moveTo(6, 13);
    path.lineTo(10, 13);
    path.addEllipse(lensCentre, lensRadius, lensRadius);
    path.moveTo(19.8, 17.8);
    path.lineTo(22, 20);
    return path;
}

// The sizes offered to tray hosts that pick from a list (StatusNotifierItem hosts are sent one pixmap
// of each); XEmbed trays have the glyph drawn at their own size.
const QList<QSize> offeredSizes{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};

// The glyph as an icon, drawn at whatever size is asked rather than scaled from one picture. With a
// `themeName`, a StatusNotifierItem host may draw that icon of the desktop's theme in place of the
// pixmaps: a symbolic icon, which the host tints to suit its bar.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(const TrayIcon::Look& look, QString themeName)
        : m_look(look)
        , m_themeName(std::move(themeName)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const int side = std::min(rect.width(), rect.height());
        painter->save();
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        TrayIcon::paint(*painter, side, m_look);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), pixmap.size()), mode, state);
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return offeredSizes; }
    QString iconName() override { return m_themeName; }
    QString key() const override { return QStringLiteral("TivoraTrayGlyph"); }
    QIconEngine* clone() const override { return new GlyphIconEngine(*this); }

private:
    TrayIcon::Look m_look;
    QString m_themeName;
};

} // namespace

TrayIcon::TrayIcon(QObject* parent, std::unique_ptr<TrayHostColors> hostColors)
    : QObject(parent)
    , m_hostColors(hostColors
                       ? std::move(hostColors)
                       : TrayHostColors::create(QGuiApplication::platformName() == QLatin1String("xcb")))
    , m_icon(new QSystemTrayIcon(this)) {
    m_icon->setToolTip(QStringLiteral("Tivora"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            Q_EMIT clicked(QCursor::pos());
        }
    });
    connect(m_hostColors.get(), &TrayHostColors::changed, this, &TrayIcon::refresh);
    qApp->installEventFilter(this);
    refresh();
}

TrayIcon::~TrayIcon() {
    qApp->removeEventFilter(this);
}

void TrayIcon::setContextMenu(QMenu* menu) {
    m_icon->setContextMenu(menu);
}

void TrayIcon::show() {
    m_icon->show();
}

QRect TrayIcon::geometry() const {
    // Workaround: Qt's X11 tray icon is a window of its own that the tray host takes in a moment after
    // the icon shows (longer under a window manager). Until then Qt reports that window's place at the
    // screen's top left corner, and a panel shown then hung from the corner. The place counts once the
    // icon is in the tray.
    if (QWidget* window = iconWindow();
        window != nullptr && QGuiApplication::platformName() == QLatin1String("xcb")) {
        const WId id = window->winId();
        if (id != m_embeddedWindow) {
            if (!X11Embedding::isEmbedded(id)) {
                return {};
            }
            m_embeddedWindow = id;
        }
    }
    return m_icon->geometry();
}

QWidget* TrayIcon::iconWindow() {
    // Qt's own widget for the icon on X11 (none with a StatusNotifierItem host).
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (qstrcmp(window->metaObject()->className(), "QSystemTrayIconSys") == 0) {
            return window;
        }
    }
    return nullptr;
}

void TrayIcon::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) {
        return;
    }
    m_highlighted = highlighted;
    refresh();
}

void TrayIcon::refresh() {
    std::optional<QColor> hostForeground;
    if (const std::optional<TrayHostColors::Palette> palette = m_hostColors->palette()) {
        const TrayHostColors::Rgb& rgb = palette->foreground;
        hostForeground = QColor::fromRgba64(rgb.red, rgb.green, rgb.blue);
    }
    // The flash has no name: a host that draws the named icon would not show it.
    const QString themeName = m_highlighted ? QString() : symbolicIconName();
    m_icon->setIcon(
        QIcon(new GlyphIconEngine(lookFor(hostForeground, paletteIsDark(), m_highlighted), themeName)));
}

QString TrayIcon::symbolicIconName() {
    return QStringLiteral("com.kelmo.Tivora-tray-symbolic");
}

bool TrayIcon::paletteIsDark() {
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

TrayIcon::Look TrayIcon::lookFor(const std::optional<QColor>& hostForeground, bool darkPalette,
                                 bool highlighted) {
    if (hostForeground) {
        // The host chose the colour for its bar; the flash changes the shape only.
        return {*hostForeground, std::nullopt, highlighted};
    }
    if (highlighted) {
        return {flashTone, darkTone, true};
    }
    // The palette's text tone most often matches the bar (a dark theme, a dark panel), so the strokes
    // take it; the edge carries the glyph where it does not.
    return darkPalette ? Look{lightTone, darkTone, false} : Look{darkTone, lightTone, false};
}

void TrayIcon::paint(QPainter& painter, qreal side, const Look& look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / box, side / box);
    const QPainterPath strokes = glyphStrokes();
    QPainterPath lens;
    lens.addEllipse(lensCentre, lensRadius, lensRadius);
    const auto stroke = [&](const QColor& colour, qreal width) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(strokes);
        if (look.lensFilled) {
            painter.setBrush(colour);
            painter.drawPath(lens);
        }
    };
    if (look.edge) {
        stroke(*look.edge, strokeWidth + 2 * edgeWidth);
    }
    stroke(look.stroke, strokeWidth);
    painter.restore();
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched->isWidgetType() &&
        qstrcmp(watched->metaObject()->className(), "QSystemTrayIconSys") == 0) {
        Q_EMIT geometryChanged();
    }
    if (watched == qApp &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)) {
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tivora
