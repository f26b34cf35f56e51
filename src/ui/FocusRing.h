#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;
class QPalette;

namespace tivora {

// The mark of a control that holds the keyboard: a line of the accent colour around it. Controls the
// program draws itself paint it with `paint`; controls drawn by the desktop style that show no mark of
// their own in some looks (flat buttons, a check box without a frame) get one with `attach`.
class FocusRing : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal lineWidth = 2;

    // Paints the mark just inside `rect`, in the accent colour.
    static void paint(QPainter& painter, const QRectF& rect, const QPalette& palette, qreal radius = 4);
    // The same in `color`: on a control filled with a colour of its own (the accent of a selected
    // segment, Export's blue) the mark takes the colour of the text on it.
    static void paint(QPainter& painter, const QRectF& rect, const QColor& color, qreal radius = 4);
    // Gives `control` a mark of its own, shown while it has the keyboard.
    static void attach(QWidget* control, qreal radius = 4);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FocusRing(QWidget* control, qreal radius);

    QWidget* m_control;
    qreal m_radius;
};

} // namespace tivora
