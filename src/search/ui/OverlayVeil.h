#pragma once

#include <QWidget>

namespace tivora {

// Lies over the main content's column while an overlay shows: it dims the column (as if the column were
// drawn at 0.3 opacity over the window background) and swallows every click, wheel turn and key press
// meant for the content beneath, so only the overlay's own controls act.
class OverlayVeil : public QWidget {
    Q_OBJECT

public:
    explicit OverlayVeil(QWidget* parent = nullptr);

    // 0: no dimming; 1: the column at 0.3 opacity.
    void setDim(qreal dim);
    qreal dim() const { return m_dim; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    qreal m_dim = 0;
};

} // namespace tivora
