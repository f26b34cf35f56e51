#pragma once

#include <QWidget>

namespace tivora {

// The help button's popover: thirteen fixed lines of usage tips and the filter buttons' key, 380 wide.
// Its wrapped texts decide its height, so the size it asks for is its height at that width.
class HelpPopoverView : public QWidget {
    Q_OBJECT

public:
    explicit HelpPopoverView(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int fixedWidth = 380;
};

} // namespace tivora
