/*
 * Paints the help symbol from the hint's live values, so the button keeps no animation state of
 * its own. A change of the hint starts a frame timer, each tick repaints, and the paint asks the
 * hint how far the pulse and the accent colour are. The hint is held by reference and must outlive
 * the button.
 */
#include "search/ui/HelpButton.h"

#include "search/HelpHint.h"
#include "ui/Colors.h"
#include "ui/Icons.h"

#include <QPainter>

namespace tivora {

HelpButton::HelpButton(HelpHint& hint, QWidget* parent)
    : QAbstractButton(parent)
    , m_hint(hint) {
    setFixedSize(30, 30);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    m_frames.setInterval(16);
    // The tick that finds the pulse over still repaints, so the last circle is wiped.
    connect(&m_frames, &QTimer::timeout, this, [this] {
        if (!m_hint.isPulseVisible()) {
            m_frames.stop();
        }
        update();
    });
    connect(&m_hint, &HelpHint::changed, this, &HelpButton::hintChanged);
}

void HelpButton::hintChanged() {
    // Starting an active timer would restart its interval, and frequent changes could then hold
    // back the next frame.
    if (m_hint.isPulseVisible() && !m_frames.isActive()) {
        m_frames.start();
    }
    update();
}

void HelpButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Colors::color(Colors::Name::accent, palette());
    const double progress = m_hint.pulseProgress();
    if (progress > 0) {
        // At progress 0.5 the scale is 0.95 and the circle 28.5 wide; above two thirds it outgrows
        // the 30 wide button and is clipped.
        const double scale = 0.8 + 0.3 * progress;
        const QRectF circle(QPointF(0, 0), QSizeF(width() * scale, height() * scale));
        painter.setOpacity(progress);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colors::withOpacity(accent, 0.2));
        painter.drawEllipse(circle.translated(rect().center() - circle.center()));
        painter.setOpacity(1.0);
    }
    const int side = iconSize().width();
    const QRectF symbol((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QColor secondary = Colors::color(Colors::Name::secondary, palette());
    const double tint = m_hint.accentAmount();
    const auto mix = [tint](double from, double to) {
        return from + (to - from) * tint;
    };
    const QColor symbolColor = QColor::fromRgbF(
        float(mix(secondary.redF(), accent.redF())), float(mix(secondary.greenF(), accent.greenF())),
        float(mix(secondary.blueF(), accent.blueF())), float(mix(secondary.alphaF(), accent.alphaF())));
    Icons::paint(&painter, symbol, QStringLiteral("questionmark.circle"), symbolColor);
}

} // namespace tivora
