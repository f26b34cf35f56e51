#include "app/TrayIcon.h"

#include "platform/TrayHostColors.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>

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

// The sizes tray hosts ask for (XEmbed trays give 16 to 32 pixels, StatusNotifierItem hosts pick from
// the pixmaps they are sent); each is drawn for its size rather than scaled.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64};

QIcon drawnIcon(const TrayIcon::Look& look) {
    QIcon icon;
    for (const int size : iconSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        TrayIcon::paint(painter, size, look);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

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
    return m_icon->geometry();
}

QIcon TrayIcon::icon() const {
    return m_icon->icon();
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
    m_icon->setIcon(drawnIcon(lookFor(hostForeground, paletteIsDark(), m_highlighted)));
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
    if (watched == qApp &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)) {
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tivora
