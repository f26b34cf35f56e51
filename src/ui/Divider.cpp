/*
 * Draws a separator by filling the whole widget in paintEvent; the frame's own shape is off, the
 * height is fixed and the width expands.
 */
#include "ui/Divider.h"

#include "ui/Colors.h"
#include "ui/Metrics.h"

#include <QPainter>

namespace tivora {

Divider::Divider(QWidget* parent)
    : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(Metrics::dividerThickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Colors::color(Colors::Name::separator, palette()));
}

} // namespace tivora
