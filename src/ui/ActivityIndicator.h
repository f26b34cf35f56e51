#pragma once

#include <QTimer>
#include <QWidget>

namespace tivora {

// A small spinning indicator for a load of unknown length: twelve spokes fading round a circle. It
// turns only while visible.
class ActivityIndicator : public QWidget {
    Q_OBJECT

public:
    // `side` in pixels (the detail screens show it at 0.8 of a regular control).
    explicit ActivityIndicator(int side = 16, QWidget* parent = nullptr);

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
