#pragma once

#include <QApplication>
#include <QEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace tivora::test {

// Rests the pointer at `point` in `widget`. Two moves: a move to where the pointer already is would be
// dropped as no move.
inline void movePointerTo(QWidget* widget, const QPoint& point) {
    QTest::mouseMove(widget, point + QPoint(0, 1));
    QTest::mouseMove(widget, point);
}

// The pointer leaves `widget`, as the platform reports it.
inline void leaveWidget(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

} // namespace tivora::test
