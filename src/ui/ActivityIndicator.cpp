/*
 * Paints a ring of spokes whose darkest one advances with each timer tick. The tick only moves the
 * step and requests a repaint; painting derives every spoke's opacity from that step. Show and
 * hide events start and stop the timer.
 */
#include "ui/ActivityIndicator.h"

#include "ui/Colors.h"

#include <QPainter>
#include <QtMath>

namespace tivora {

namespace {
constexpr int spokes = 12;
}

ActivityIndicator::ActivityIndicator(int side, QWidget* parent)
    : QWidget(parent)
    , m_side(side) {
    setFixedSize(sizeHint());
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps from 11 to 0, so a full turn takes 12 × 80 = 960 ms.
        m_step = (m_step + 1) % spokes;
        update();
    });
}

QSize ActivityIndicator::sizeHint() const {
    return {m_side, m_side};
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal radius = m_side / 2.0;
    const QColor base = Colors::color(Colors::Name::secondary, palette());
    QPen pen;
    pen.setCapStyle(Qt::RoundCap);
    pen.setWidthF(qMax(1.5, m_side / 9.0));
    for (int i = 0; i < spokes; ++i) {
        QColor color = base;
        // The spoke at the current step is darkest; the ones behind it fade out.
        const int age = (m_step - i + spokes) % spokes;
        // At step 0, spoke 0 has age 0 and is opaque, while spoke 1 has age 11 and alpha 0.23, so
        // no spoke vanishes.
        color.setAlphaF(1.0 - age * 0.07);
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / spokes);
        // Stops half a pen width short of the edge, leaving room for the round cap.
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius + pen.widthF() / 2));
        painter.restore();
    }
}

void ActivityIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void ActivityIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace tivora
