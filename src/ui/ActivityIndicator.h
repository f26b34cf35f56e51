#pragma once

#include <QTimer>
#include <QWidget>

namespace tivora {

// The one indicator for a load of unknown length, on every screen: twelve spokes fading round a circle.
// It turns only while visible. (A bar that fills the width reads as "finished", so no screen uses one.)
class ActivityIndicator : public QWidget {
    Q_OBJECT

public:
    // The side of the indicator at its regular size; screens ask for a fraction of it ("0.8 of its
    // size").
    static constexpr int regularSide = 16;
    static int side(qreal fraction) { return qRound(regularSide * fraction); }

    // `side` in pixels.
    explicit ActivityIndicator(int side = regularSide, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_side;
    int m_step = 0;
    QTimer m_timer;
};

} // namespace tivora
