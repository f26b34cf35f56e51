/*
 * Paints a rounded outline, either straight into a caller's painter or through an overlay that
 * attach lays over a control. The overlay is a child of the control and is deleted with it. An
 * event filter on the control keeps the overlay's size and visibility in step with resizing and
 * focus.
 */
#include "ui/FocusRing.h"

#include "ui/Colors.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace tivora {

void FocusRing::paint(QPainter& painter, const QRectF& rect, const QPalette& palette, qreal radius) {
    paint(painter, rect, Colors::color(Colors::Name::accent, palette), radius);
}

void FocusRing::paint(QPainter& painter, const QRectF& rect, const QColor& color, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Colors::withOpacity(color, 0.8), lineWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so moving the path in by half the line width, here 1, keeps
    // the outer edge on `rect` and nothing outside it.
    const qreal inset = lineWidth / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

void FocusRing::attach(QWidget* control, qreal radius) {
    new FocusRing(control, radius);
}

FocusRing::FocusRing(QWidget* control, qreal radius)
    : QWidget(control)
    , m_control(control)
    , m_radius(radius) {
    // The overlay covers the whole control, so clicks have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    // The control may already have the focus, in which case no FocusIn would come to show the
    // ring.
    setVisible(control->hasFocus());
    control->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(m_control->rect());
            break;
        case QEvent::FocusIn:
            // Children added to the control after the ring would otherwise cover it.
            raise();
            show();
            break;
        case QEvent::FocusOut:
            hide();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), palette(), m_radius);
}

} // namespace tivora
