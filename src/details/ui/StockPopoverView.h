#pragma once

#include "details/StockPopoverState.h"

#include <QWidget>

class QVBoxLayout;

namespace tivora {

// The stock popover's content: "Availability", then loading, an error, the empty message, or the
// warehouse and distributor lines with the hint line. 250 points wide. It takes ownership of `state`
// and runs its loads when shown for the first time (a popover is made new for each opening).
class StockPopoverView : public QWidget {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 250;

    explicit StockPopoverView(StockPopoverState* state, QWidget* parent = nullptr);

    StockPopoverState& state() const { return *m_state; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    StockPopoverState* m_state;
    QVBoxLayout* m_body;
    bool m_appeared = false;
};

} // namespace tivora
