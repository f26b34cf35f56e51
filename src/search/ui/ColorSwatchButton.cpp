/*
 * Paints a round colour button whose measures all grow with the scale given at construction.
 * setSelected() stores the choice and asks for a repaint only when it changes; a click does not
 * alter it here.
 */
#include "search/ui/ColorSwatchButton.h"

#include "ui/Colors.h"

#include <QPainter>

namespace tivora {

namespace {

// Points, times the content scale.
constexpr qreal diameter = 30;
constexpr qreal padding = 5;
constexpr qreal ringWidth = 2;

} // namespace

ColorSwatchButton::ColorSwatchButton(QString colorName, QColor color, qreal scale, QWidget* parent)
    : QAbstractButton(parent)
    , m_colorName(std::move(colorName))
    , m_color(color)
    , m_scale(scale) {
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_colorName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorSwatchButton::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

QSize ColorSwatchButton::sizeHint() const {
    // The padding counts on both sides: at scale 1 the side is 30 + 2 * 5 = 40, at 1.5 it is 60.
    const int side = qRound((diameter + 2 * padding) * m_scale);
    return {side, side};
}

void ColorSwatchButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal d = diameter * m_scale;
    const QRectF circle((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(circle);
    if (m_selected) {
        const qreal ring = ringWidth * m_scale;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Colors::color(Colors::Name::primary, palette()), ring));
        // A pen is centred on its path, so the inset of half a ring keeps the outer edge on the
        // circle's: at scale 1 the ring covers radius 13 to 15.
        painter.drawEllipse(circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
}

} // namespace tivora
