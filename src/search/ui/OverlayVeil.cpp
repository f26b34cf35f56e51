#include "search/ui/OverlayVeil.h"

#include "ui/Colors.h"

#include <QMouseEvent>
#include <QPainter>

namespace tivora {

OverlayVeil::OverlayVeil(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    // Never a Tab stop, and a click on it leaves the keyboard where it is: nothing on it takes keys. The
    // column beneath takes no input while it shows, so no field there keeps the keyboard.
    setFocusPolicy(Qt::NoFocus);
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
