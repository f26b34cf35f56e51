#pragma once

#include "details/DistributorStockPopoverState.h"
#include "ui/PopoverColumn.h"

namespace tivora {

// The distributor stock popover's content: the title, then the distributor lines by supplier and the
// product's total, or "Loading..." while the lines are asked for, or an empty message when there are
// none. 220 points wide. Takes ownership of `state` and loads when first shown.
class DistributorStockPopoverView : public PopoverColumn {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 220;

    explicit DistributorStockPopoverView(DistributorStockPopoverState* state, QWidget* parent = nullptr);

    DistributorStockPopoverState& state() const { return *m_state; }

private:
    void firstShown() override;
    void rebuild();

    DistributorStockPopoverState* m_state;
};

} // namespace tivora
