#pragma once

#include "details/StockPopoverState.h"
#include "ui/PopoverColumn.h"

namespace tivora {

// The stock popover's content: "Availability", then loading, an error, the empty message, or the
// warehouse and distributor lines with the hint line. 250 points wide. It takes ownership of `state`
// and runs its loads when shown for the first time (a popover is made new for each opening).
class StockPopoverView : public PopoverColumn {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 250;

    explicit StockPopoverView(StockPopoverState* state, QWidget* parent = nullptr);

    StockPopoverState& state() const { return *m_state; }

private:
    void firstShown() override;
    void rebuild();

    StockPopoverState* m_state;
};

} // namespace tivora
