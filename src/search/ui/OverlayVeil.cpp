#include "search/ui/OverlayVeil.h"

#include "ui/Colors.h"

#include <QMouseEvent>
#include <QPainter>

namespace tivora {

OverlayVeil::OverlayVeil(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus); // takes the focus off the fields beneath while shown
}

void OverlayVeil::setDim(qreal dim) {
    m_dim = dim;
    update();
}

void OverlayVeil::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(
        rect(), Colors::withOpacity(Colors::color(Colors::Name::windowBackground, palette()), 0.7 * m_dim));
}

void OverlayVeil::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void OverlayVeil::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void OverlayVeil::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void OverlayVeil::wheelEvent(QWheelEvent* event) {
    event->accept();
}

} // namespace tivora
